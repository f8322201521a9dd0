/*
 * Asks the shared DeviceRiskManager for the identifier and reduces a failure to nullopt, its toast
 * having been shown there already.
 */
#include "src/Pages/Login/ViewModel/DeviceIdSource.hpp"

#include "src/Pages/Login/ViewModel/DeviceRiskManager.hpp"

namespace DeviceIdSource {

Concurrency::Task<std::optional<std::string>> fetchDeviceId() {
    auto fetch = DeviceRiskManager::shared().fetchDeviceId();
    auto result = co_await std::move(fetch);
    if (!result) co_return std::nullopt;
    co_return *result;
}

}  // namespace DeviceIdSource
