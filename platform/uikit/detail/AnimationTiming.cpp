#include "platform/uikit/detail/AnimationTiming.hpp"

#include <algorithm>
#include <cmath>

namespace UIKit::detail {

namespace {
// The spring's swing has shrunk to this share of the distance when the duration ends.
constexpr double kSettledShare = 1e-4;
// Below this the spring would ring through most of the animation.
constexpr double kLeastDamping = 0.05;
}  // namespace

AnimationTiming AnimationTiming::curve(UIViewAnimationOptions options) {
    switch ((static_cast<unsigned>(options) >> 16) & 0xF) {
        case 1: return AnimationTiming(Kind::easeIn);
        case 2: return AnimationTiming(Kind::easeOut);
        case 3: return AnimationTiming(Kind::linear);
        default: return AnimationTiming(Kind::easeInOut);
    }
}

AnimationTiming AnimationTiming::spring(CGFloat dampingRatio, CGFloat initialVelocity, double duration) {
    AnimationTiming t(Kind::spring);
    t.damping_ = std::clamp(std::isfinite(dampingRatio) ? dampingRatio : 1.0, kLeastDamping, 1.0);
    t.omega_ = -std::log(kSettledShare) / t.damping_;
    t.velocity_ = std::isfinite(initialVelocity) ? initialVelocity * std::max(0.0, duration) : 0;
    t.endOffset_ = t.springOffset(1);
    return t;
}

// The distance still to go at t (1 at the start) of a spring released with the set velocity.
double AnimationTiming::springOffset(double t) const {
    const double decay = std::exp(-damping_ * omega_ * t);
    if (damping_ >= 1) return decay * (1 + (omega_ - velocity_) * t);
    const double wd = omega_ * std::sqrt(1 - damping_ * damping_);
    return decay * (std::cos(wd * t) + (damping_ * omega_ - velocity_) / wd * std::sin(wd * t));
}

double AnimationTiming::progress(double t) const {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (kind_) {
        case Kind::linear: return t;
        case Kind::easeIn: return t * t * t;
        case Kind::easeOut: return 1 - std::pow(1 - t, 3);
        case Kind::easeInOut: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        // What is left of the swing at the end is taken up evenly, so the end lands exactly.
        case Kind::spring: return 1 - springOffset(t) + endOffset_ * t;
    }
    return t;
}

}  // namespace UIKit::detail
