#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Storage {

// Items of the desktop's secret store (the Secret Service on the session bus), addressed by the
// keychain folder they belong to, a service and an account. Without a session bus (no address in the
// environment, none at $XDG_RUNTIME_DIR/bus) nothing is asked: the store counts as unreachable, so no
// bus is started on the program's behalf.
class SecretServiceStore {
  public:
    // Why the store could not be used: no bus, no service on it, a locked collection.
    struct Unreachable {
        std::string reason;
    };

    // The item's data; none when the store has no such item.
    static std::expected<std::optional<std::vector<std::uint8_t>>, Unreachable> lookup(
        const std::filesystem::path& folder, std::string_view service, std::string_view account);
    // Adds the item or replaces its data, in the default collection.
    static std::expected<void, Unreachable> store(const std::filesystem::path& folder,
                                                  std::string_view service, std::string_view account,
                                                  std::span<const std::uint8_t> data);
    // Whether there was an item to remove.
    static std::expected<bool, Unreachable> remove(const std::filesystem::path& folder,
                                                   std::string_view service, std::string_view account);
};

}  // namespace Storage
