/*
 * Keeps one string per service in a keychain that each call opens afresh, from the folder resolved
 * at that moment, so no handle is shared between loading and saving.
 */
#include "src/foundation/KeychainStorageManager.hpp"

#include <span>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/storage/Keychain.hpp"

KeychainStorageManager& KeychainStorageManager::shared() {
    static KeychainStorageManager manager("com.vantorel.chat");
    return manager;
}

KeychainStorageManager::KeychainStorageManager(std::string service, std::optional<std::filesystem::path> keychainFolder)
    : service_(std::move(service)), keychainFolder_(std::move(keychainFolder)) {}

std::filesystem::path KeychainStorageManager::keychainFolder() const {
    return keychainFolder_.value_or(Foundation::FileLocations::applicationDataDirectory() / "Keychain");
}

std::optional<std::string> KeychainStorageManager::loadDeviceId() const {
    const Storage::Keychain keychain(keychainFolder());
    const auto item = keychain.find(service_, deviceIdAccount);
    if (!item) return std::nullopt;
    return Foundation::Data(*item).utf8String();
}

bool KeychainStorageManager::saveDeviceId(std::string_view deviceId) {
    Storage::Keychain keychain(keychainFolder());
    // A view of the caller's characters, without a copy or a terminating zero.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(deviceId.data()), deviceId.size());
    auto added = keychain.add(service_, deviceIdAccount, bytes);
    // Only duplicateItem leads to an update; any other error stays in added and makes the result
    // false. Saving a second id thus runs add, duplicateItem, update, and the update's outcome
    // replaces the failed add.
    if (!added && added.error() == Storage::KeychainError::duplicateItem) {
        added = keychain.update(service_, deviceIdAccount, bytes);
    }
    return added.has_value();
}
