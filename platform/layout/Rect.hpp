/*
 * Stores an origin and a size and derives edges and centres on demand: x 10 with width 20 gives
 * 10, 20 and 30. A negative width puts `maxX` below `minX`.
 */
#pragma once

#include "platform/layout/Size.hpp"

namespace Layout {

// A rectangle in a parent's coordinates, y growing downward.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double midX() const { return x + width / 2; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double midY() const { return y + height / 2; }
    double maxY() const { return y + height; }
    Size size() const { return {width, height}; }

    bool operator==(const Rect&) const = default;
};

}  // namespace Layout
