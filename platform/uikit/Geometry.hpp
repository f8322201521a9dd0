/*
 * Value types for two-dimensional layout, with each coordinate held as a double. The rectangle's
 * edge accessors go through standardized(), so a negative size describes the same area as its
 * positive form. A null rectangle, marked by an infinite origin, means no rectangle: intersection
 * yields it when nothing is shared, and unionWith ignores it. Default-constructed values are zero,
 * and equality compares the stored fields as they are, without standardising them first.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace UIKit {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;
    static constexpr CGPoint zero() { return {}; }
    friend constexpr bool operator==(const CGPoint&, const CGPoint&) = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;
    static constexpr CGSize zero() { return {}; }
    friend constexpr bool operator==(const CGSize&, const CGSize&) = default;
};

struct CGVector {
    CGFloat dx = 0;
    CGFloat dy = 0;
    friend constexpr bool operator==(const CGVector&, const CGVector&) = default;
};

// A rectangle as origin plus size. Like the platform's, a negative size is allowed and
// the min/max accessors and the set operations work on the standardised form.
struct CGRect {
    CGPoint origin;
    CGSize size;

    constexpr CGRect() = default;
    constexpr CGRect(CGPoint o, CGSize s) : origin(o), size(s) {}
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) : origin{x, y}, size{w, h} {}

    static constexpr CGRect zero() { return {}; }
    // The infinite origin alone marks it, not the zero size: {0, 0, 0, 0} is empty but not null.
    static CGRect null() {
        constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();
        return {inf, inf, 0, 0};
    }

    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // Moves the origin to the smaller corner and flips the size: {10, 10, -4, 6} becomes {6, 10,
    // 4, 6}.
    CGRect standardized() const {
        CGRect r = *this;
        if (r.size.width < 0) { r.origin.x += r.size.width; r.size.width = -r.size.width; }
        if (r.size.height < 0) { r.origin.y += r.size.height; r.size.height = -r.size.height; }
        return r;
    }

    CGFloat minX() const { return standardized().origin.x; }
    CGFloat minY() const { return standardized().origin.y; }
    CGFloat maxX() const { auto r = standardized(); return r.origin.x + r.size.width; }
    CGFloat maxY() const { auto r = standardized(); return r.origin.y + r.size.height; }
    CGFloat midX() const { return (minX() + maxX()) / 2; }
    CGFloat midY() const { return (minY() + maxY()) / 2; }
    CGFloat width() const { return std::abs(size.width); }
    CGFloat height() const { return std::abs(size.height); }

    // Half-open: the max edges are outside, as on the platform.
    bool contains(CGPoint p) const {
        if (isNull()) return false;
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // Shared edges count as inside here, unlike for a point, so a rectangle that is not null
    // contains itself.
    bool contains(const CGRect& r) const {
        return !r.isNull() && !isNull() && r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() &&
               r.maxY() <= maxY();
    }
    // Touching edges are enough: {0, 0, 10, 10} and {10, 0, 5, 5} meet in {10, 0, 0, 5}, which has
    // no width but is not null. overlaps() answers false for the same pair.
    bool intersects(const CGRect& r) const { return !intersection(r).isNull(); }
    // Sharing some area, not just an edge (what lists use to decide what is in view).
    bool overlaps(const CGRect& r) const {
        return !isNull() && !r.isNull() && r.minX() < maxX() && r.maxX() > minX() && r.minY() < maxY() &&
               r.maxY() > minY();
    }

    CGRect intersection(const CGRect& r) const {
        if (isNull() || r.isNull()) return null();
        CGFloat x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        CGFloat x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        if (x1 < x0 || y1 < y0) return null();
        return {x0, y0, x1 - x0, y1 - y0};
    }
    CGRect unionWith(const CGRect& r) const {
        // Null adds nothing, but an empty rectangle still counts by its position: the union of {0,
        // 0, 0, 0} and {10, 10, 5, 5} is {0, 0, 15, 15}.
        if (isNull()) return r;
        if (r.isNull()) return *this;
        CGFloat x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        CGFloat x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Keeps the centre and takes the inset off both sides; negative values grow the rectangle. A
    // width of 10 inset by 5 leaves a zero width, while 6 would leave -2 and gives null instead.
    CGRect insetBy(CGFloat dx, CGFloat dy) const {
        CGRect r = standardized();
        r.origin.x += dx; r.origin.y += dy;
        r.size.width -= 2 * dx; r.size.height -= 2 * dy;
        if (r.size.width < 0 || r.size.height < 0) return null();
        return r;
    }
    CGRect offsetBy(CGFloat dx, CGFloat dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    CGRect integral() const {
        // Infinity minus infinity is not a number, so a null rectangle has to leave before the
        // size is computed.
        if (isNull()) return *this;
        // Rounds outwards so that the result covers the whole original: x from 0.4 to 1.6 becomes
        // 0 to 2.
        CGFloat x0 = std::floor(minX()), y0 = std::floor(minY());
        CGFloat x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }

    friend constexpr bool operator==(const CGRect&, const CGRect&) = default;
};

struct UIEdgeInsets {
    CGFloat top = 0;
    CGFloat left = 0;
    CGFloat bottom = 0;
    CGFloat right = 0;
    static constexpr UIEdgeInsets zero() { return {}; }
    static constexpr UIEdgeInsets all(CGFloat v) { return {v, v, v, v}; }
    friend constexpr bool operator==(const UIEdgeInsets&, const UIEdgeInsets&) = default;
};

struct NSDirectionalEdgeInsets {
    CGFloat top = 0;
    CGFloat leading = 0;
    CGFloat bottom = 0;
    CGFloat trailing = 0;
    static constexpr NSDirectionalEdgeInsets zero() { return {}; }
    friend constexpr bool operator==(const NSDirectionalEdgeInsets&, const NSDirectionalEdgeInsets&) = default;
};

// Shrinks the rectangle by the insets (negative insets grow it).
inline CGRect inset(const CGRect& rect, const UIEdgeInsets& i) {
    // The size is not held at zero as in insetBy: a width of 10 with 6 on both sides comes out as
    // -2.
    CGRect r = rect.standardized();
    return {r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right,
            r.size.height - i.top - i.bottom};
}

// Left-to-right is the only layout direction of this app.
inline UIEdgeInsets toEdgeInsets(const NSDirectionalEdgeInsets& d) { return {d.top, d.leading, d.bottom, d.trailing}; }
inline NSDirectionalEdgeInsets toDirectional(const UIEdgeInsets& i) { return {i.top, i.left, i.bottom, i.right}; }

}  // namespace UIKit
