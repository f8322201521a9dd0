#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace Storage {

enum class KeychainError {
    itemNotFound,     // no item for this service and account
    duplicateItem,    // add() of an item that exists already
    invalidArgument,  // empty service or account
    ioError,          // the folder or the file could not be read or written
    corruptFile,      // the service's file exists but does not parse; it is left untouched
};

std::string_view describe(KeychainError error);

// Generic-password items, addressed by service and account. They live in the desktop's secret store
// (SecretServiceStore, under this folder's name) when one is reachable; only when none is does a
// service's items go to one file under the folder, readable by its owner only (0600, the folder
// 0700), replaced atomically on every change, and the fallback is logged once per file. An item found in the file while a store
// is reachable moves into the store. Item data is never logged. Safe to use from several threads; instances on the same folder share one lock.
class Keychain {
public:
    explicit Keychain(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    std::expected<std::vector<std::uint8_t>, KeychainError> find(std::string_view service,
                                                                 std::string_view account) const;
    // Fails with duplicateItem when the item exists; update() then changes its data.
    std::expected<void, KeychainError> add(std::string_view service, std::string_view account,
                                           std::span<const std::uint8_t> data);
    // Fails with itemNotFound when there is no such item.
    std::expected<void, KeychainError> update(std::string_view service, std::string_view account,
                                              std::span<const std::uint8_t> data);
    // Fails with itemNotFound when there is no such item.
    std::expected<void, KeychainError> remove(std::string_view service, std::string_view account);

    // The file that holds a service's items. A service name that is not a safe file name is refused.
    std::filesystem::path fileForService(std::string_view service) const;

private:
    // add() when the item must not exist yet, update() when it must.
    std::expected<void, KeychainError> write(std::string_view service, std::string_view account,
                                             std::span<const std::uint8_t> data, bool existing);

    std::filesystem::path folder_;
};

}  // namespace Storage
