#include "platform/uikit/CABasicAnimation.hpp"

#include <algorithm>
#include <cmath>

namespace UIKit {

double CABasicAnimation::activeDuration() const {
    if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
    return duration * std::max(1.0, static_cast<double>(repeatCount));
}

std::optional<CAAnimationValue> CABasicAnimation::valueAt(double time) const {
    if (!fromValue || !toValue || duration <= 0) return std::nullopt;
    const double elapsed = time - beginTime;
    if (elapsed < 0 || elapsed >= activeDuration()) return std::nullopt;
    const double t = std::fmod(elapsed, duration) / duration;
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
