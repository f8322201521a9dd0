#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/FormulaImage.hpp"
#include "platform/math/MathError.hpp"
#include "platform/math/ParsedFormula.hpp"
#include "platform/math/TypesetOptions.hpp"
#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIColor.hpp"

namespace UIKit {
class CGContext;
}

namespace Math {

namespace detail {
struct Box;
}

// A typeset formula: a box of width, ascent (above the baseline) and descent (below it), in
// points, that draws itself. Immutable layout, cheap to copy; only the colour can change.
class Formula {
  public:
    // Nothing typesets larger than this on a side, or in area, in points: images of it stay
    // within memory.
    static constexpr UIKit::CGFloat maxExtent = 10000;
    static constexpr UIKit::CGFloat maxArea = 1000000;

    static std::expected<Formula, MathError> typeset(std::string_view latex, const TypesetOptions& options);
    static std::expected<Formula, MathError> typeset(const ParsedFormula& formula,
                                                     const TypesetOptions& options);

    const std::string& latex() const { return parsed_.latex(); }
    const ParsedFormula& parsed() const { return parsed_; }
    UIKit::CGFloat fontSize() const { return fontSize_; }
    MathStyle style() const { return style_; }

    UIKit::CGFloat width() const;
    UIKit::CGFloat ascent() const;
    UIKit::CGFloat descent() const;
    UIKit::CGFloat height() const { return ascent() + descent(); }
    UIKit::CGSize size() const { return {width(), height()}; }
    // Nothing to draw and no width: "", "{}", an empty \text{}.
    bool isEmpty() const;

    const UIKit::CGColor& colour() const { return colour_; }
    void setColour(const UIKit::CGColor& colour) { colour_ = colour; }

    // Draws the formula's box with its top-left corner at origin: the baseline runs at
    // origin.y + ascent(). Colours given inside the source (\color) win over colour().
    void draw(UIKit::CGContext& context, UIKit::CGPoint origin) const;

    // The formula as a bitmap at the scale (pixels per point): ceil(width) wide and
    // ceil(ascent) + ceil(descent) high, transparent around the ink.
    FormulaImage image(UIKit::CGFloat scale) const;

    // An inline formula may wrap after a relation or binary operator of its top level (TeX's
    // rule): the formula cut at those points, in order. One piece when it has no such point, none
    // when it is empty.
    std::vector<Formula> pieces() const;

    // Internal: the laid-out box, for drawing.
    const detail::Box& box() const { return *box_; }

  private:
    Formula(ParsedFormula parsed, std::shared_ptr<const detail::Box> box, const TypesetOptions& options);

    ParsedFormula parsed_;
    std::shared_ptr<const detail::Box> box_;
    UIKit::CGFloat fontSize_ = 0;
    MathStyle style_ = MathStyle::text;
    UIKit::CGColor colour_;
};

}  // namespace Math
