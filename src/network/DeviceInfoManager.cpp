#include "src/network/DeviceInfoManager.hpp"

#include "platform/crypto/Sha256.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/UUID.hpp"

#include <algorithm>
#include <fstream>

DeviceInfoManager& DeviceInfoManager::shared() {
    static DeviceInfoManager manager(KeychainStorageManager::shared(), &DeviceInfoManager::systemVendorIdentifier);
    return manager;
}

DeviceInfoManager::DeviceInfoManager(KeychainStorageManager& keychain, VendorIdentifierSource vendorIdentifier)
    : keychain_(&keychain), vendorIdentifier_(std::move(vendorIdentifier)) {}

std::optional<std::string> DeviceInfoManager::deviceId() {
    if (_deviceId) return _deviceId;
    if (auto stored = keychain_->loadDeviceId()) {
        _deviceId = std::move(stored);
        return _deviceId;
    }
    auto vendor = vendorIdentifier_ ? vendorIdentifier_() : std::nullopt;
    if (!vendor) return std::nullopt;
    keychain_->saveDeviceId(*vendor);  // a failed store still gives the id for this run
    _deviceId = std::move(vendor);
    return _deviceId;
}

std::optional<std::string> DeviceInfoManager::systemVendorIdentifier() {
    std::string machineId;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream file(path);
        if (file >> machineId && !machineId.empty()) break;
        machineId.clear();
    }
    if (machineId.empty()) return std::nullopt;
    const std::string vendor =
        Foundation::Bundle::main().infoDictionaryValue("CFBundleIdentifier").value_or("com.vantorel.chat");
    const auto digest = Crypto::Sha256().update(machineId).update(std::string_view("\n")).update(vendor).digest();
    Foundation::UUID::Bytes bytes{};
    std::copy_n(digest.begin(), bytes.size(), bytes.begin());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x50);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    return Foundation::UUID(bytes).uuidString();
}
