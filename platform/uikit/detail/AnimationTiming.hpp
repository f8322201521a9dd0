#pragma once

#include "platform/uikit/UIView.hpp"

namespace UIKit::detail {

// How an animation gets from its start to its end value over its duration: one of the view
// curves, or a damped spring that settles at the end of the duration.
class AnimationTiming {
public:
    static AnimationTiming easeInOut() { return AnimationTiming(Kind::easeInOut); }
    // The curve named by the options' curve bits.
    static AnimationTiming curve(UIViewAnimationOptions options);
    // Damping ratios below 1 overshoot and swing back; the initial velocity is in whole
    // distances per second, toward the end value.
    static AnimationTiming spring(CGFloat dampingRatio, CGFloat initialVelocity, double duration);

    // The share of the change shown at t, the elapsed share of the duration (0 at 0, 1 at 1).
    double progress(double t) const;

private:
    enum class Kind { easeInOut, easeIn, easeOut, linear, spring };
    explicit AnimationTiming(Kind kind) : kind_(kind) {}
    double springOffset(double t) const;

    Kind kind_;
    double damping_ = 1;
    double omega_ = 0;     // natural frequency, radians per duration
    double velocity_ = 0;  // distances per duration
    double endOffset_ = 0;
};

}  // namespace UIKit::detail
