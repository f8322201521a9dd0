#pragma once

// For the renderer, which paints with cairo directly: a formula drawn into a cairo context.

typedef struct _cairo cairo_t;

namespace Math {

class Formula;

// As Formula::draw: the box's top-left corner at (x, y) in the context's user space.
void drawFormula(const Formula& formula, cairo_t* cr, double x, double y);

}  // namespace Math
