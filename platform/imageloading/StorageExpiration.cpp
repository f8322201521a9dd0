/*
 * Turns an expiration into a bounded number of milliseconds.
 */
#include "platform/imageloading/StorageExpiration.hpp"

#include <algorithm>
#include <cmath>

namespace ImageLoading {

std::chrono::milliseconds StorageExpiration::lifetime() const {
    constexpr double century = 100.0 * 365 * 86400;
    const auto milliseconds = [](double seconds) {
        // Rounding up keeps a tiny positive lifetime from becoming zero: 0.0004 seconds gives 1
        // millisecond.
        return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
    };
    if (kind_ == Kind::never) return milliseconds(century);
    if (isExpired()) return std::chrono::milliseconds(0);
    // Infinity and NaN both get past the expired check and end up as a century.
    return milliseconds(std::isfinite(seconds_) ? std::min(seconds_, century) : century);
}

}  // namespace ImageLoading
