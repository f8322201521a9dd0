#pragma once

#include "platform/vendor/MonitoringClient.hpp"

#include <string_view>

namespace Vendor {

// Stands in for the monitoring client: calls go to the call log (the app token only as whether one
// was given); the device id is the deployment setting "monitoring.deviceId".
class RecordingMonitoringClient final : public MonitoringClient {
  public:
    static constexpr std::string_view deviceIdSetting = "monitoring.deviceId";

    void start(const Configuration& configuration) override;
    void setUserID(const std::optional<std::string>& userId) override;
    std::string deviceID() const override;
};

}  // namespace Vendor
