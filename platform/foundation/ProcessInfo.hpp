#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// What the process knows of the device it runs on.
namespace ProcessInfo {

// The device's memory in bytes: the setting "device.physicalMemory" when it holds a number (the
// device as the app reports it), else the machine's own.
std::uint64_t physicalMemory();

// A secret handed over in the environment (a password), read once: the value is given, its bytes in
// the process's memory are overwritten (unsetting alone leaves them in the environment block that
// /proc/<pid>/environ shows) and the variable is removed, so nothing started later inherits it.
std::optional<std::string> takeEnvironmentSecret(const char* name);

// Overwrites a secret's bytes before the text lets go of them.
void wipe(std::string& secret);

}  // namespace ProcessInfo

}  // namespace Foundation
