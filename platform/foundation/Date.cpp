/*
 * Reads the system clock as fractional seconds since the epoch, the unit Date stores.
 */
#include "platform/foundation/Date.hpp"

#include <chrono>

namespace Foundation {

Date Date::now() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Date(std::chrono::duration<double>(sinceEpoch).count());
}

}  // namespace Foundation
