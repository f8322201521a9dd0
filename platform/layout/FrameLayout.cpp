/*
 * Turns a chain of placement calls into one frame. Setters only record optional values in the two
 * axis records, and nothing is computed until `rect` runs `resolve` once per axis. Several setters
 * share a slot, so the later call wins: `left` and `rightOf` both write the low horizontal edge.
 * Apart from that, the order of calls does not matter.
 */
#include "platform/layout/FrameLayout.hpp"

#include <algorithm>

namespace Layout {

FrameLayout::FrameLayout(const Rect& container, const Rect& current, bool rightToLeft)
    : container_(container), current_(current), rightToLeft_(rightToLeft) {}

FrameLayout& FrameLayout::left(double inset) {
    horizontal_.low = container_.minX() + inset;
    return *this;
}
FrameLayout& FrameLayout::right(double inset) {
    // Insets count inward from the far edge: a container at x 10 with width 100 and an inset of 8
    // puts the high edge at 102.
    horizontal_.high = container_.maxX() - inset;
    return *this;
}
FrameLayout& FrameLayout::top(double inset) {
    vertical_.low = container_.minY() + inset;
    return *this;
}
FrameLayout& FrameLayout::bottom(double inset) {
    vertical_.high = container_.maxY() - inset;
    return *this;
}
FrameLayout& FrameLayout::start(double inset) { return rightToLeft_ ? right(inset) : left(inset); }
FrameLayout& FrameLayout::end(double inset) { return rightToLeft_ ? left(inset) : right(inset); }
FrameLayout& FrameLayout::horizontally(double inset) { return left(inset).right(inset); }
FrameLayout& FrameLayout::vertically(double inset) { return top(inset).bottom(inset); }
FrameLayout& FrameLayout::all(double inset) { return horizontally(inset).vertically(inset); }
// These insets are physical: left and right are not swapped in a right-to-left layout.
FrameLayout& FrameLayout::all(const Insets& insets) {
    return top(insets.top).left(insets.left).bottom(insets.bottom).right(insets.right);
}

FrameLayout& FrameLayout::hCenter(double offset) {
    horizontal_.centre = container_.midX() + offset;
    return *this;
}
FrameLayout& FrameLayout::vCenter(double offset) {
    vertical_.centre = container_.midY() + offset;
    return *this;
}
// Also clears any offset given earlier, as both centres are written again with offset 0.
FrameLayout& FrameLayout::center() { return hCenter().vCenter(); }

FrameLayout& FrameLayout::width(double value) {
    // Negative sizes become 0, and so does NaN, because `std::max` keeps its first argument when
    // the comparison fails.
    horizontal_.size = std::max(0.0, value);
    return *this;
}
FrameLayout& FrameLayout::height(double value) {
    vertical_.size = std::max(0.0, value);
    return *this;
}
FrameLayout& FrameLayout::size(const Size& value) { return width(value.width).height(value.height); }
FrameLayout& FrameLayout::maxWidth(double value) {
    // Stored unchecked; `resolve` applies the limits, so they may be given before or after the
    // size.
    horizontal_.maximum = value;
    return *this;
}
FrameLayout& FrameLayout::maxHeight(double value) {
    vertical_.maximum = value;
    return *this;
}
FrameLayout& FrameLayout::minWidth(double value) {
    horizontal_.minimum = value;
    return *this;
}
FrameLayout& FrameLayout::minHeight(double value) {
    vertical_.minimum = value;
    return *this;
}

FrameLayout& FrameLayout::below(const Rect& other, double gap) {
    // Shares the slot of `top` and does not consult the container, so the frame may end up outside
    // it.
    vertical_.low = other.maxY() + gap;
    return *this;
}
FrameLayout& FrameLayout::above(const Rect& other, double gap) {
    vertical_.high = other.minY() - gap;
    return *this;
}
FrameLayout& FrameLayout::rightOf(const Rect& other, double gap) {
    horizontal_.low = other.maxX() + gap;
    return *this;
}
FrameLayout& FrameLayout::leftOf(const Rect& other, double gap) {
    horizontal_.high = other.minX() - gap;
    return *this;
}
FrameLayout& FrameLayout::after(const Rect& other, double gap) {
    return rightToLeft_ ? leftOf(other, gap) : rightOf(other, gap);
}
FrameLayout& FrameLayout::before(const Rect& other, double gap) {
    return rightToLeft_ ? rightOf(other, gap) : leftOf(other, gap);
}

void FrameLayout::resolve(const Axis& axis, double currentPosition, double currentSize, double& position,
                          double& size) {
    // The minimum is applied after the maximum and so wins a conflict: 60 with maximum 50 and
    // minimum 80 gives 80. The last step keeps crossed edges from giving a negative size.
    const auto bounded = [&axis](double value) {
        if (axis.maximum) value = std::min(value, *axis.maximum);
        if (axis.minimum) value = std::max(value, *axis.minimum);
        return std::max(0.0, value);
    };
    if (axis.low && axis.high) {
        // Between two edges; a size limit keeps the frame at the low edge.
        size = bounded(*axis.high - *axis.low);
        position = *axis.low;
    } else if (axis.low) {
        // With an edge and a centre, half the size lies between them: low 10 and centre 60 give
        // 100.
        size = bounded(axis.size ? *axis.size : axis.centre ? 2 * (*axis.centre - *axis.low) : currentSize);
        position = *axis.low;
    } else if (axis.high) {
        size = bounded(axis.size ? *axis.size : axis.centre ? 2 * (*axis.high - *axis.centre) : currentSize);
        // Uses the bounded size, so the high edge holds even when a limit applies: high 110 and
        // size 40 start at 70.
        position = *axis.high - size;
    } else {
        size = bounded(axis.size ? *axis.size : currentSize);
        // Centre 60 with size 40 starts at 40; with no edge or centre the frame stays where it
        // was.
        position = axis.centre ? *axis.centre - size / 2 : currentPosition;
    }
}

Rect FrameLayout::rect() const {
    Rect result;
    resolve(horizontal_, current_.x, current_.width, result.x, result.width);
    resolve(vertical_, current_.y, current_.height, result.y, result.height);
    return result;
}

}  // namespace Layout
