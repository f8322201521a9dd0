#pragma once

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIColor.hpp"

namespace Math {

// TeX's two top-level styles: display (block formulas: big operators with limits above and
// below, full-size fractions) and text (inline formulas: everything kept within the line).
enum class MathStyle { display, text };

struct TypesetOptions {
    UIKit::CGFloat fontSize = 17;  // points: the size of ordinary symbols; scripts are smaller
    MathStyle style = MathStyle::text;
    UIKit::CGColor colour{0, 0, 0, 1};
    // Extra space between the lines of a formula broken with "\\" outside any environment.
    UIKit::CGFloat lineSpacing = 0;
};

}  // namespace Math
