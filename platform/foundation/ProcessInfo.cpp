/*
 * Gives the machine's memory size, where a usable setting wins over the system's own figure, and
 * takes secrets out of the environment and wipes them from strings.
 */
#include "platform/foundation/ProcessInfo.hpp"

#include <string.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/foundation/Settings.hpp"

namespace Foundation::ProcessInfo {

std::uint64_t physicalMemory() {
    if (const auto text = Settings::shared().string("device.physicalMemory")) {
        std::uint64_t bytes = 0;
        const auto* end = text->data() + text->size();
        // The whole text must be a number: "8589934592" counts, while "8 GB" stops before the end
        // and falls through to the system's figure.
        if (const auto [at, error] = std::from_chars(text->data(), end, bytes);
            error == std::errc() && at == end)
            return bytes;
    }
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // sysconf() gives -1 for an unknown value; 0 then tells the caller the size is unknown.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::optional<std::string> takeEnvironmentSecret(const char* name) {
    char* value = std::getenv(name);
    if (!value) return std::nullopt;
    // Copied first, since `value` points at the very bytes overwritten next.
    std::string secret(value);
    // The value lies where the environment block put it; explicit_bzero is never optimised away.
    ::explicit_bzero(value, std::strlen(value));
    ::unsetenv(name);
    return secret;
}

void wipe(std::string& secret) {
    ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace Foundation::ProcessInfo
