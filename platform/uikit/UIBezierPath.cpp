/*
 * Stores a path as a flat list of elements and answers questions about it from that list. The
 * shape builders and addArc go through moveTo, addLineTo, addCurveTo and close, which append an
 * element and keep current_ (where the pen is) and start_ (where the subpath began) in step. An
 * element doesn't hold its own starting point: it begins where the one before it ended, so order
 * matters. Quadratic curves and arcs become cubics on the way in, which leaves the readers only
 * four kinds of element.
 */
#include "platform/uikit/UIBezierPath.hpp"

#include <cmath>
#include <numbers>

namespace UIKit {

namespace {
constexpr CGFloat kKappa = 0.5522847498307936;  // control distance of a quarter circle
}

UIBezierPath UIBezierPath::rect(const CGRect& r) {
    UIBezierPath p;
    p.moveTo({r.minX(), r.minY()});
    p.addLineTo({r.maxX(), r.minY()});
    p.addLineTo({r.maxX(), r.maxY()});
    p.addLineTo({r.minX(), r.maxY()});
    p.close();
    return p;
}

// Four quarter curves from the rightmost point, going down first, which is clockwise on screen
// with y down. rect() and roundedRect() turn the same way, so one of these shapes appended inside
// another adds to the winding number and cuts no hole.
UIBezierPath UIBezierPath::ovalIn(const CGRect& r) {
    UIBezierPath p;
    const CGFloat cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    const CGFloat kx = rx * kKappa, ky = ry * kKappa;
    p.moveTo({cx + rx, cy});
    p.addCurveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    p.addCurveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    p.addCurveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    p.addCurveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    p.close();
    return p;
}

UIBezierPath UIBezierPath::roundedRect(const CGRect& r, CGFloat cornerRadius) {
    return roundedRect(r, UIRectCorner::allCorners, {cornerRadius, cornerRadius});
}

UIBezierPath UIBezierPath::roundedRect(const CGRect& rect, UIRectCorner corners, CGSize radii) {
    const CGRect r = rect.standardized();
    // The cap at half of each side keeps neighbouring corners from overlapping: a radius of 30 on
    // a 100 by 20 rectangle becomes 10. A negative radius ends as 0 and takes the plain rectangle
    // below.
    const CGFloat rad = std::max(0.0, std::min({radii.width, r.width() / 2, r.height() / 2}));
    if (rad <= 0) return UIBezierPath::rect(r);
    auto radiusFor = [&](UIRectCorner c) { return UIKit::contains(corners, c) ? rad : 0.0; };
    const CGFloat tl = radiusFor(UIRectCorner::topLeft), tr = radiusFor(UIRectCorner::topRight);
    const CGFloat br = radiusFor(UIRectCorner::bottomRight), bl = radiusFor(UIRectCorner::bottomLeft);
    UIBezierPath p;
    p.moveTo({r.minX() + tl, r.minY()});
    p.addLineTo({r.maxX() - tr, r.minY()});
    if (tr > 0) p.addCurveTo({r.maxX(), r.minY() + tr}, {r.maxX() - tr + tr * kKappa, r.minY()}, {r.maxX(), r.minY() + tr - tr * kKappa});
    p.addLineTo({r.maxX(), r.maxY() - br});
    if (br > 0) p.addCurveTo({r.maxX() - br, r.maxY()}, {r.maxX(), r.maxY() - br + br * kKappa}, {r.maxX() - br + br * kKappa, r.maxY()});
    p.addLineTo({r.minX() + bl, r.maxY()});
    if (bl > 0) p.addCurveTo({r.minX(), r.maxY() - bl}, {r.minX() + bl - bl * kKappa, r.maxY()}, {r.minX(), r.maxY() - bl + bl * kKappa});
    p.addLineTo({r.minX(), r.minY() + tl});
    if (tl > 0) p.addCurveTo({r.minX() + tl, r.minY()}, {r.minX(), r.minY() + tl - tl * kKappa}, {r.minX() + tl - tl * kKappa, r.minY()});
    p.close();
    return p;
}

UIBezierPath UIBezierPath::arc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
    UIBezierPath p;
    p.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

void UIBezierPath::moveTo(CGPoint p) {
    elements_.push_back({Op::move, {p, {}, {}}});
    current_ = start_ = p;
}

void UIBezierPath::addLineTo(CGPoint p) {
    elements_.push_back({Op::line, {p, {}, {}}});
    current_ = p;
}

void UIBezierPath::addCurveTo(CGPoint end, CGPoint c1, CGPoint c2) {
    elements_.push_back({Op::curve, {end, c1, c2}});
    current_ = end;
}

void UIBezierPath::addQuadCurveTo(CGPoint end, CGPoint c) {
    const CGPoint p0 = current_;
    // Raises the quadratic to an equal cubic by putting each control point two thirds of the way
    // from an end to c. From (0,0) to (6,0) with c at (3,3) they are (2,2) and (4,2).
    addCurveTo(end, {p0.x + 2.0 / 3 * (c.x - p0.x), p0.y + 2.0 / 3 * (c.y - p0.y)},
               {end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)});
}

// Angles in radians with y down, so clockwise on screen is increasing angle.
void UIBezierPath::addArc(CGPoint c, CGFloat radius, CGFloat a0, CGFloat a1, bool clockwise) {
    const CGFloat twoPi = 2 * std::numbers::pi;
    CGFloat sweep = a1 - a0;
    // Full turns are added until the sweep has the sign of the asked direction: clockwise from 0
    // to -pi becomes a sweep of +pi, drawn as two quarter turns.
    if (clockwise) { while (sweep < 0) sweep += twoPi; }
    else { while (sweep > 0) sweep -= twoPi; }
    const CGPoint start{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)};
    if (elements_.empty()) moveTo(start);
    else addLineTo(start);
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2))));
    const CGFloat step = sweep / segments;
    // Control distance for a segment of this angle, about 0.5523 for a quarter turn, the same as
    // kKappa. It takes the sign of step, so the tangents below also point the right way for an
    // anticlockwise arc.
    const CGFloat k = 4.0 / 3 * std::tan(step / 4);
    CGFloat a = a0;
    for (int i = 0; i < segments; ++i) {
        const CGFloat b = a + step;
        const CGPoint p0{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
        const CGPoint p3{c.x + radius * std::cos(b), c.y + radius * std::sin(b)};
        addCurveTo(p3, {p0.x - k * radius * std::sin(a), p0.y + k * radius * std::cos(a)},
                   {p3.x + k * radius * std::sin(b), p3.y - k * radius * std::cos(b)});
        a = b;
    }
}

void UIBezierPath::close() {
    elements_.push_back({Op::close, {start_, {}, {}}});
    current_ = start_;
}

void UIBezierPath::append(const UIBezierPath& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    // Taking over the other path's pen and start makes a later close() return to the subpath that
    // was appended last. An empty path has neither to give.
    if (!other.elements_.empty()) { current_ = other.current_; start_ = other.start_; }
}

void UIBezierPath::apply(const CGAffineTransform& t) {
    for (auto& e : elements_)
        for (auto& p : e.points) p = t.apply(p);
    current_ = t.apply(current_);
    start_ = t.apply(start_);
}

CGRect UIBezierPath::bounds() const {
    CGRect box = CGRect::null();
    for (const auto& e : elements_) {
        // Only a curve fills all three points. Reading the unused ones of other elements would
        // pull a point that isn't on the path into the box.
        const int n = e.op == Op::curve ? 3 : 1;
        for (int i = 0; i < n; ++i) box = box.unionWith(CGRect(e.points[i], {0, 0}));
    }
    return box.isNull() ? CGRect::zero() : box;
}

bool UIBezierPath::contains(CGPoint p) const {
    // Flatten curves into lines and count signed crossings of a ray to the right.
    int winding = 0;
    CGPoint cur, start;
    auto edge = [&](CGPoint a, CGPoint b) {
        // The lower end counts and the upper one doesn't, so a ray through a vertex shared by two
        // rising edges meets one of them, not both. Horizontal edges never count.
        if (a.y <= p.y) {
            if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
        } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
            --winding;
        }
    };
    for (const auto& e : elements_) {
        switch (e.op) {
            case Op::move:
                // A subpath left open is closed by a straight edge for this test, here and after
                // the last element. Without it the ray could leave the shape uncounted.
                if (cur != start) edge(cur, start);
                cur = start = e.points[0];
                break;
            case Op::line: edge(cur, e.points[0]); cur = e.points[0]; break;
            case Op::curve: {
                const CGPoint p0 = cur, p1 = e.points[1], p2 = e.points[2], p3 = e.points[0];
                CGPoint prev = p0;
                for (int i = 1; i <= 16; ++i) {
                    const CGFloat t = i / 16.0, u = 1 - t;
                    const CGPoint q{u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                                    u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
                    edge(prev, q);
                    prev = q;
                }
                cur = p3;
                break;
            }
            case Op::close: edge(cur, start); cur = start; break;
        }
    }
    if (cur != start) edge(cur, start);
    return winding != 0;
}

}  // namespace UIKit
