#include "platform/imageloading/StorageExpiration.hpp"

#include <algorithm>
#include <cmath>

namespace ImageLoading {

std::chrono::seconds StorageExpiration::lifetime() const {
    constexpr double century = 100.0 * 365 * 86400;
    if (kind_ == Kind::never) return std::chrono::seconds(static_cast<long long>(century));
    if (isExpired()) return std::chrono::seconds(0);
    const double bounded = std::isfinite(seconds_) ? std::min(seconds_, century) : century;
    return std::chrono::seconds(static_cast<long long>(std::ceil(bounded)));
}

}  // namespace ImageLoading
