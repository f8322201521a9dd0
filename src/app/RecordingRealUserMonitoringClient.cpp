/*
 * Records the monitoring calls as JSON lines in one file. Each method builds an object with a
 * kind, a name and properties, and hands it to a shared helper that serializes and appends it, so
 * the file keeps start calls and actions in one format.
 */
#include "src/app/RecordingRealUserMonitoringClient.hpp"

#include "src/app/RecordedTelemetry.hpp"
#include "src/app/TelemetryFileWriter.hpp"

#include <boost/json.hpp>

namespace {

// Boost.JSON serializes without line breaks and escapes those inside strings, so one call stays
// one line.
void append(boost::json::object line) {
    TelemetryFileWriter::appendLine(RecordedTelemetry::realUserMonitoringFile(),
                                    boost::json::serialize(line));
}

}  // namespace

void RecordingRealUserMonitoringClient::start(const Configuration& configuration) {
    boost::json::object properties;
    properties["dataway_url"] = configuration.datawayUrl;
    properties["service_name"] = configuration.serviceName;
    // Switches are written as the numbers 1 and 0, not as JSON booleans; a reader of the file has
    // to compare with numbers.
    properties["compress_intake_requests"] = configuration.compressIntakeRequests ? 1 : 0;
    // Records only whether a token was given.
    properties["has_client_token"] = configuration.clientToken.empty() ? 0 : 1;
    append({{"kind", "start"}, {"name", "start"}, {"properties", std::move(properties)}});
}

void RecordingRealUserMonitoringClient::startRum(const RumConfiguration& configuration) {
    boost::json::object properties;
    properties["application_id"] = configuration.applicationId;
    properties["trace_user_views"] = configuration.traceUserViews ? 1 : 0;
    properties["trace_user_actions"] = configuration.traceUserActions ? 1 : 0;
    properties["track_crashes"] = configuration.trackCrashes ? 1 : 0;
    properties["track_freezes"] = configuration.trackFreezes ? 1 : 0;
    append({{"kind", "start_rum"}, {"name", "start_rum"}, {"properties", std::move(properties)}});
}

void RecordingRealUserMonitoringClient::addAction(const std::string& name, const std::string& actionType,
                                                  const VTEvent::PropertyMap& properties) {
    // An action has action_type as an extra field beside the properties, so a property of the same
    // name can't overwrite it.
    append({{"kind", "action"},
            {"name", name},
            {"action_type", actionType},
            {"properties", boost::json::parse(VTEvent::propertyMapJSON(properties))}});
}
