/*
 * Turns a time on the animation clock into the value an animation shows then. valueAt folds the
 * time into one cycle, a spring or the timing curve turns that position into a share of the
 * change, and the share picks a point between keyframes or between the two end values. Nothing is
 * stored between calls, so times may be asked for in any order.
 */
#include "platform/uikit/CABasicAnimation.hpp"

#include <algorithm>
#include <cmath>

namespace UIKit {

double CABasicAnimation::activeDuration() const {
    // Tested before the product, because a zero duration times infinity would give NaN. A count of
    // 0 still runs one cycle: 0.25 s by default, where a count of 3 gives 0.75 s.
    if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
    return duration * std::max(1.0, static_cast<double>(repeatCount));
}

double CAMediaTimingFunction::progress(double fraction) const {
    const double t = std::clamp(fraction, 0.0, 1.0);
    // With both control points on the diagonal, x(s) equals y(s), so the answer is t itself
    // without a search.
    if (x1 == y1 && x2 == y2) return t;
    // x(s) rises monotonically for control points inside 0...1: find s by bisection, then give y(s).
    const auto bezier = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (bezier(x1, x2, s) < t)
            lo = s;
        else
            hi = s;
    }
    return bezier(y1, y2, s);
}

double CASpring::progress(double seconds) const {
    if (mass <= 0 || stiffness <= 0) return 1;
    const double omega = std::sqrt(stiffness / mass);
    const double zeta = damping / (2 * std::sqrt(stiffness * mass));
    const double t = std::max(0.0, seconds);
    // The remaining displacement starts at 1 and moves at minus the initial velocity.
    const double v0 = -initialVelocity;
    double displacement = 0;
    // The damping ratio picks the formula. Exactly 1 needs its own, since wd and root would both
    // be zero there and the other two divide by them. The defaults give omega 10 and zeta 0.5, a
    // motion that overshoots.
    if (zeta < 1) {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        displacement = std::exp(-zeta * omega * t) * (std::cos(wd * t) + (zeta * omega + v0) / wd * std::sin(wd * t));
    } else if (zeta == 1) {
        displacement = std::exp(-omega * t) * (1 + (omega + v0) * t);
    } else {
        const double root = omega * std::sqrt(zeta * zeta - 1);
        const double r1 = -zeta * omega + root, r2 = -zeta * omega - root;
        const double a = (v0 - r2) / (r1 - r2);
        displacement = a * std::exp(r1 * t) + (1 - a) * std::exp(r2 * t);
    }
    return 1 - displacement;
}

double CASpring::settlingDuration() const {
    if (mass <= 0 || stiffness <= 0) return 0;
    const double omega = std::sqrt(stiffness / mass);
    const double zeta = damping / (2 * std::sqrt(stiffness * mass));
    if (zeta <= 0) return std::numeric_limits<double>::infinity();
    const double v0 = -initialVelocity;
    // A bound of the remaining displacement that falls once it is below 1; the motion is settled when
    // the bound is within a thousandth.
    const auto bound = [&](double t) {
        if (zeta < 1) {
            const double wd = omega * std::sqrt(1 - zeta * zeta);
            const double s = (zeta * omega + v0) / wd;
            return std::exp(-zeta * omega * t) * std::sqrt(1 + s * s);
        }
        if (zeta == 1) return std::exp(-omega * t) * (1 + std::abs(omega + v0) * t);
        const double root = omega * std::sqrt(zeta * zeta - 1);
        const double r1 = -zeta * omega + root, r2 = -zeta * omega - root;
        const double a = (v0 - r2) / (r1 - r2);
        return std::abs(a) * std::exp(r1 * t) + std::abs(1 - a) * std::exp(r2 * t);
    };
    constexpr double within = 1e-3;
    // Doubles hi until the bound is met, then bisects back. With the defaults the bound is about
    // 1.155 * exp(-5t): hi goes from 0.1 to 1.6, and the halving ends near 1.41 s. The 1e6 limit
    // stops the doubling when damping is very weak.
    double hi = 1 / omega;
    while (bound(hi) > within && hi < 1e6) hi *= 2;
    double lo = 0;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (bound(mid) > within ? lo : hi) = mid;
    }
    return hi;
}

namespace {

// Needs at least one value, which valueAt checks before calling. Values 0, 10, 0 without key times
// sit at 0, 0.5 and 1, so t = 0.25 gives 5. A t beyond the last key time holds the last value.
double keyframeValue(const std::vector<double>& values, const std::vector<double>& keyTimes, double t) {
    const std::size_t n = values.size();
    if (n == 1) return values[0];
    const auto timeOf = [&](std::size_t i) {
        return keyTimes.size() == n ? keyTimes[i] : static_cast<double>(i) / static_cast<double>(n - 1);
    };
    if (t <= timeOf(0)) return values[0];
    for (std::size_t i = 1; i < n; ++i) {
        const double a = timeOf(i - 1), b = timeOf(i);
        if (t > b) continue;
        const double f = b > a ? (t - a) / (b - a) : 1.0;
        return values[i - 1] + (values[i] - values[i - 1]) * f;
    }
    return values[n - 1];
}

}  // namespace

std::optional<CAAnimationValue> CABasicAnimation::valueAt(double time) const {
    if (duration <= 0) return std::nullopt;
    const double elapsed = time - beginTime + timeOffset;
    // The offset is left out here: it changes which part of the cycle shows, not when the
    // animation is active. With a duration of 2 and an offset of -0.5, the first moment shows the
    // cycle at 1.5 s.
    if (time - beginTime < 0 || time - beginTime >= activeDuration()) return std::nullopt;
    // An offset before the start shows the cycle's end, as a repeating cycle would.
    const double cycle = std::fmod(std::fmod(elapsed, duration) + duration, duration);
    // A spring takes seconds, the timing function a fraction of the cycle. Only the spring can
    // return more than 1, which carries a from/to blend past its end value.
    const double t = spring ? spring->progress(cycle) : timingFunction.progress(cycle / duration);
    if (!values.empty()) return keyframeValue(values, keyTimes, t);
    if (!fromValue || !toValue) return std::nullopt;
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    if (const auto* a = std::get_if<double>(&*fromValue)) {
        const auto* b = std::get_if<double>(&*toValue);
        if (!b) return std::nullopt;
        return mix(*a, *b);
    }
    const auto& a = std::get<std::vector<double>>(*fromValue);
    const auto* b = std::get_if<std::vector<double>>(&*toValue);
    if (!b || b->size() != a.size()) return std::nullopt;
    std::vector<double> r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = mix(a[i], (*b)[i]);
    return r;
}

}  // namespace UIKit
