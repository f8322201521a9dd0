#pragma once

#include <optional>

#include "platform/layout/Insets.hpp"
#include "platform/layout/Rect.hpp"

namespace Layout {

// Computes one frame from edges, sizes and centres, in a chained style:
//   FrameLayout(superview.bounds, view.frame).top(8).horizontally(16).height(44).rect()
// Insets are taken inside the container; `below`, `after` and the like place the frame beside another
// frame of the same coordinates. On each axis two of the given values decide, in this order: both edges,
// an edge and the size, an edge and the centre, the centre and the size; a side given once keeps the
// starting frame's size (or position). Start and end follow the layout direction.
class FrameLayout {
public:
    explicit FrameLayout(const Rect& container, const Rect& current = {}, bool rightToLeft = false);

    FrameLayout& left(double inset = 0);
    FrameLayout& right(double inset = 0);
    FrameLayout& top(double inset = 0);
    FrameLayout& bottom(double inset = 0);
    FrameLayout& start(double inset = 0);
    FrameLayout& end(double inset = 0);
    FrameLayout& horizontally(double inset = 0);
    FrameLayout& vertically(double inset = 0);
    FrameLayout& all(double inset = 0);
    FrameLayout& all(const Insets& insets);

    FrameLayout& hCenter(double offset = 0);
    FrameLayout& vCenter(double offset = 0);
    FrameLayout& center();

    FrameLayout& width(double value);
    FrameLayout& height(double value);
    FrameLayout& size(const Size& value);
    FrameLayout& maxWidth(double value);
    FrameLayout& maxHeight(double value);
    FrameLayout& minWidth(double value);
    FrameLayout& minHeight(double value);

    // Beside another frame, `gap` away; `after` and `before` follow the layout direction.
    FrameLayout& below(const Rect& other, double gap = 0);
    FrameLayout& above(const Rect& other, double gap = 0);
    FrameLayout& rightOf(const Rect& other, double gap = 0);
    FrameLayout& leftOf(const Rect& other, double gap = 0);
    FrameLayout& after(const Rect& other, double gap = 0);
    FrameLayout& before(const Rect& other, double gap = 0);

    Rect rect() const;

private:
    struct Axis {
        std::optional<double> low, high, centre, size;
        std::optional<double> minimum, maximum;
    };
    static void resolve(const Axis& axis, double currentPosition, double currentSize, double& position,
                        double& size);

    Rect container_;
    Rect current_;
    bool rightToLeft_;
    Axis horizontal_;
    Axis vertical_;
};

}  // namespace Layout
