#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/UIColor.hpp"

// Private: the laid-out formula, TeX's boxes. Distances are in points; y grows downwards and
// a child's y is where its baseline sits below its parent's baseline.

typedef struct _PangoLayout PangoLayout;

namespace Math::detail {

struct Box;
using BoxPtr = std::shared_ptr<const Box>;

struct Placement {
    double x = 0;
    double y = 0;
    BoxPtr box;
};

struct Box {
    enum class Kind : std::uint8_t { list, glyph, rule, text };
    Kind kind = Kind::list;
    double width = 0;
    double height = 0;  // above the baseline
    double depth = 0;   // below the baseline

    std::vector<Placement> children;       // list
    unsigned glyph = 0;                    // glyph of the math font
    double size = 0;                       // glyph: the font size, points per em
    std::shared_ptr<PangoLayout> layout;   // text
    double layoutBaseline = 0;             // text: the layout's baseline below its top
    std::optional<UIKit::CGColor> colour;  // list: its children draw in this colour
    bool hidden = false;                   // phantoms take space and draw nothing
    // Root list of an inline formula: the children after which a line may break.
    std::vector<std::size_t> breaks;
};

}  // namespace Math::detail
