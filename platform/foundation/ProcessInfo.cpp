#include "platform/foundation/ProcessInfo.hpp"

#include <unistd.h>

#include <charconv>
#include <string>

#include "platform/foundation/Settings.hpp"

namespace Foundation::ProcessInfo {

std::uint64_t physicalMemory() {
    if (const auto text = Settings::shared().string("device.physicalMemory")) {
        std::uint64_t bytes = 0;
        const auto* end = text->data() + text->size();
        if (const auto [at, error] = std::from_chars(text->data(), end, bytes);
            error == std::errc() && at == end)
            return bytes;
    }
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace Foundation::ProcessInfo
