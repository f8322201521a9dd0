#include "src/Pages/Login/ViewModel/DeviceIdSource.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/network/DeviceInfoManager.hpp"
#include "src/network/ToastSink.hpp"

namespace DeviceIdSource {

Concurrency::Task<std::optional<std::string>> fetchDeviceId() {
    auto deviceId = DeviceInfoManager::shared().deviceId();
    if (!deviceId || deviceId->empty()) {
        ToastSink::showText(Foundation::localizedString("signInGetDeviceIdErrorToast"), std::nullopt);
        co_return std::nullopt;
    }
    co_return deviceId;
}

}  // namespace DeviceIdSource
