#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The device id, kept as a generic-password item (account "deviceId") in the keychain, which lives
// in the application data folder. The id is never logged.
class KeychainStorageManager {
public:
    static constexpr std::string_view deviceIdAccount = "deviceId";

    // The shared instance uses the service "com.vantorel.chat" and the keychain of the current
    // application data folder.
    static KeychainStorageManager& shared();

    // A manager for one service; without a folder it follows the application data folder at each call.
    explicit KeychainStorageManager(std::string service, std::optional<std::filesystem::path> keychainFolder = std::nullopt);

    const std::string& service() const { return service_; }

    // The stored id, or nullopt when there is none, it is not UTF-8 or the keychain cannot be read.
    std::optional<std::string> loadDeviceId() const;
    // Adds the item, or updates it when it exists already; true when the last step succeeded.
    bool saveDeviceId(std::string_view deviceId);

private:
    std::filesystem::path keychainFolder() const;

    std::string service_;
    std::optional<std::filesystem::path> keychainFolder_;
};
