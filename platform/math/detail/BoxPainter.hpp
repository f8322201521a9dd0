#pragma once

#include "platform/math/detail/Box.hpp"
#include "platform/uikit/UIColor.hpp"

typedef struct _cairo cairo_t;

// Private: draws boxes with cairo, glyphs of the math font and pango layouts for text.

namespace Math::detail {

class MathFont;

struct BoxPainter {
    // The box with its baseline's left end at (x, baseline).
    static void paint(cairo_t* cr, const MathFont& font, const Box& box, double x, double baseline,
                      const UIKit::CGColor& colour);
};

}  // namespace Math::detail
