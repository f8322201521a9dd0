#pragma once

#include "platform/vendor/DeviceRiskClient.hpp"

#include <filesystem>
#include <string_view>

namespace Vendor {

// Stands in for the anti-fraud client with the service's device profile endpoint (POST
// <host>/deviceprofile/v4, https only, the host a deployment setting): it sends the install's own
// random id with the organisation and application, and the service answers {"code": 1100,
// "deviceId"} or another code, which is the error reported. The identifier is kept per install in
// the application data folder, so the direct read gives the last one the service handed out.
class ServiceDeviceRiskClient final : public DeviceRiskClient {
  public:
    static constexpr std::string_view hostSetting = "deviceRisk.host";
    // The code of an answer that did not arrive or could not be read.
    static constexpr std::int64_t networkErrorCode = -1;

    bool start(const Options& options) override;
    std::string deviceId() override;

    static std::filesystem::path installFolder();
};

}  // namespace Vendor
