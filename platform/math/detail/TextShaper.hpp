#pragma once

#include <string_view>

#include "platform/math/detail/Box.hpp"

// Private: upright text inside formulas (\text, and characters the math font lacks), set with
// pango so that fontconfig's fallback finds a font for any script.

namespace Math::detail {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool sans = false;
    bool mono = false;
};

class TextShaper {
  public:
    // A text box at the size in points: its width is the text's advance, its height and depth
    // those of the ink (so that text sits in formulas as TeX's characters do).
    static BoxPtr shape(std::string_view utf8, double size, const TextStyle& style);
};

}  // namespace Math::detail
