/*
 * Turns each monitoring call into one JSON line in the monitoring file, not in the call log. The
 * lines share the keys kind, name and properties, and an action adds action_type. The client
 * remembers nothing between calls, so an action's line does not name the bound user; that has to
 * be read from the bind and unbind lines before it.
 */
#include "platform/vendor/RecordingRealUserMonitoringClient.hpp"

#include "platform/vendor/RecordingFiles.hpp"
#include "platform/vendor/SharedClient.hpp"

#include <boost/json.hpp>

namespace Vendor {

namespace {

using SharedRum = SharedClient<RealUserMonitoringClient, RecordingRealUserMonitoringClient>;

// The methods below all write through here. serialize escapes line breaks inside strings, so one
// object stays on one line.
void appendRumLine(boost::json::object line) {
    RecordingFiles::appendLine(RecordingFiles::realUserMonitoringFile(), boost::json::serialize(line));
}

}  // namespace

std::shared_ptr<RealUserMonitoringClient> RealUserMonitoringClient::shared() {
    return SharedRum::get();
}
void RealUserMonitoringClient::setShared(std::shared_ptr<RealUserMonitoringClient> client) {
    SharedRum::set(std::move(client));
}

void RecordingRealUserMonitoringClient::start(const Configuration& configuration) {
    boost::json::object properties;
    properties["dataway_url"] = configuration.datawayUrl;
    properties["service_name"] = configuration.serviceName;
    // Switches are written as the numbers 1 and 0, not as JSON booleans; startRum does the same.
    properties["compress_intake_requests"] = configuration.compressIntakeRequests ? 1 : 0;
    properties["has_client_token"] = configuration.clientToken.empty() ? 0 : 1;
    appendRumLine({{"kind", "start"}, {"name", "start"}, {"properties", std::move(properties)}});
}

void RecordingRealUserMonitoringClient::startRum(const RumConfiguration& configuration) {
    boost::json::object properties;
    properties["application_id"] = configuration.applicationId;
    properties["trace_user_views"] = configuration.traceUserViews ? 1 : 0;
    properties["trace_user_actions"] = configuration.traceUserActions ? 1 : 0;
    properties["track_crashes"] = configuration.trackCrashes ? 1 : 0;
    properties["track_freezes"] = configuration.trackFreezes ? 1 : 0;
    appendRumLine({{"kind", "start_rum"}, {"name", "start_rum"}, {"properties", std::move(properties)}});
}

void RecordingRealUserMonitoringClient::addAction(const std::string& name, const std::string& actionType,
                                                  const PropertyMap& properties) {
    // The property text is parsed first so that it nests as JSON; added as it is, it would become
    // a single quoted string.
    appendRumLine({{"kind", "action"},
                   {"name", name},
                   {"action_type", actionType},
                   {"properties", boost::json::parse(propertyMapJSON(properties))}});
}

void RecordingRealUserMonitoringClient::bindUser(const std::string& userId) {
    appendRumLine({{"kind", "bind_user"}, {"name", "bind_user"}, {"properties", {{"user_id", userId}}}});
}

void RecordingRealUserMonitoringClient::unbindUser() {
    // The empty object keeps the properties key present, so this line has the same shape as the
    // others.
    appendRumLine({{"kind", "unbind_user"}, {"name", "unbind_user"}, {"properties", boost::json::object()}});
}

}  // namespace Vendor
