/*
 * Writes monitoring calls to the call log as text and answers deviceID from the settings. The
 * client keeps no state of its own, so calls may come in any order and a start is not required
 * before the others.
 */
#include "platform/vendor/RecordingMonitoringClient.hpp"

#include "platform/foundation/Settings.hpp"
#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/SharedClient.hpp"

namespace Vendor {

namespace {
using SharedMonitoring = SharedClient<MonitoringClient, RecordingMonitoringClient>;
}  // namespace

std::shared_ptr<MonitoringClient> MonitoringClient::shared() {
    return SharedMonitoring::get();
}
void MonitoringClient::setShared(std::shared_ptr<MonitoringClient> client) {
    SharedMonitoring::set(std::move(client));
}

void RecordingMonitoringClient::start(const Configuration& configuration) {
    CallLog::record({"monitoring",
                     "start",
                     {{"app_id", configuration.appId},
                      {"has_app_token", configuration.appToken.empty() ? "0" : "1"},
                      {"channel", configuration.channel},
                      {"default_monitors", std::to_string(configuration.defaultMonitors)},
                      {"device_id_source", std::to_string(configuration.deviceIdSource)}}});
}

void RecordingMonitoringClient::setUserID(const std::optional<std::string>& userId) {
    // The extra flag separates an empty user id from none: both log user_id as "", but only the
    // missing one has cleared "1".
    CallLog::record(
        {"monitoring", "set_user_id", {{"user_id", userId.value_or("")}, {"cleared", userId ? "0" : "1"}}});
}

// Looked up on every call rather than remembered from start.
std::string RecordingMonitoringClient::deviceID() const {
    return Foundation::Settings::shared().string(deviceIdSetting, "");
}

}  // namespace Vendor
