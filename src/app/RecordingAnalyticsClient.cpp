/*
 * Turns each analytics event into one JSON object and appends it as a line to the recorded
 * analytics file.
 */
#include "src/app/RecordingAnalyticsClient.hpp"

#include "src/app/RecordedTelemetry.hpp"
#include "src/app/TelemetryFileWriter.hpp"

#include <boost/json.hpp>

void RecordingAnalyticsClient::logEvent(const std::string& name, const VTEvent::PropertyMap& properties) {
    boost::json::object line;
    line["kind"] = "event";
    line["name"] = name;
    // Parsed back from text so that the properties nest as JSON instead of becoming one quoted
    // string; text that isn't valid JSON makes parse throw.
    line["properties"] = boost::json::parse(VTEvent::propertyMapJSON(properties));
    TelemetryFileWriter::appendLine(RecordedTelemetry::analyticsFile(), boost::json::serialize(line));
}
