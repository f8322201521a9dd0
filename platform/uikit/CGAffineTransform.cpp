/*
 * Builds, combines, inverts and applies 2D affine transforms, with points treated as row vectors,
 * so x' = a*x + c*y + tx.
 */
#include "platform/uikit/CGAffineTransform.hpp"

#include <cmath>

namespace UIKit {

CGAffineTransform CGAffineTransform::rotation(CGFloat radians) {
    const CGFloat s = std::sin(radians), co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
}

// This transform acts first, then t, so order matters: a move by (10, 0) followed by a scale of 2
// has tx = 20, the reverse 10.
CGAffineTransform CGAffineTransform::concatenating(const CGAffineTransform& t) const {
    return {a * t.a + b * t.c,           a * t.b + b * t.d,           c * t.a + d * t.c,
            c * t.b + d * t.d,           tx * t.a + ty * t.c + t.tx,  tx * t.b + ty * t.d + t.ty};
}

CGAffineTransform CGAffineTransform::inverted() const {
    const CGFloat det = a * d - b * c;
    // A transform that flattens the plane, such as a scale of 0, has no inverse; the caller gets
    // the identity.
    if (det == 0) return identity();
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

CGRect CGAffineTransform::apply(const CGRect& r) const {
    if (r.isNull()) return r;
    const CGPoint p[4] = {apply(CGPoint{r.minX(), r.minY()}), apply(CGPoint{r.maxX(), r.minY()}),
                          apply(CGPoint{r.minX(), r.maxY()}), apply(CGPoint{r.maxX(), r.maxY()})};
    // The result is the upright box around the four moved corners, so a unit square turned by 45
    // degrees gives sides of about 1.41.
    CGFloat x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace UIKit
