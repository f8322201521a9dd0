#pragma once

#include "platform/concurrency/Task.hpp"

#include <optional>
#include <string>

// The device identifier the sign-in requests carry: the anti-fraud identifier. When there is none
// the user is told here, and the caller sends nothing.
namespace DeviceIdSource {

Concurrency::Task<std::optional<std::string>> fetchDeviceId();

}  // namespace DeviceIdSource
