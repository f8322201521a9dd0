#pragma once

#include "src/foundation/KeychainStorageManager.hpp"

#include <functional>
#include <optional>
#include <string>

// The stable device id: the cached one, else the keychain's, else the system's identifier for the
// vendor (written to the keychain first). Read on the main actor.
class DeviceInfoManager {
public:
    // The system's identifier for the vendor, as UUID text, when it has one.
    using VendorIdentifierSource = std::function<std::optional<std::string>()>;

    static DeviceInfoManager& shared();

    DeviceInfoManager(KeychainStorageManager& keychain, VendorIdentifierSource vendorIdentifier);

    std::optional<std::string> deviceId();

    // On this platform: a name-based UUID (version 5 layout, SHA-256 based) of the machine id and the
    // app's bundle identifier, so it is stable per machine and app vendor; none without a machine id.
    static std::optional<std::string> systemVendorIdentifier();

private:
    KeychainStorageManager* keychain_;
    VendorIdentifierSource vendorIdentifier_;
    std::optional<std::string> _deviceId;
};
