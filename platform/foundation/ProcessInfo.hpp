#pragma once

#include <cstdint>

namespace Foundation {

// What the process knows of the device it runs on.
namespace ProcessInfo {

// The device's memory in bytes: the setting "device.physicalMemory" when it holds a number (the
// device as the app reports it), else the machine's own.
std::uint64_t physicalMemory();

}  // namespace ProcessInfo

}  // namespace Foundation
