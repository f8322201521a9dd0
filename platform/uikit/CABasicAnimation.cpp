#include "platform/uikit/CABasicAnimation.hpp"

#include <algorithm>
#include <cmath>

namespace UIKit {

double CABasicAnimation::activeDuration() const {
    if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
    return duration * std::max(1.0, static_cast<double>(repeatCount));
}

namespace {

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
    if (time - beginTime < 0 || time - beginTime >= activeDuration()) return std::nullopt;
    // An offset before the start shows the cycle's end, as a repeating cycle would.
    const double t = std::fmod(std::fmod(elapsed, duration) + duration, duration) / duration;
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
