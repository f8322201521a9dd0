#pragma once

#include "src/events/VTEventValue.hpp"

#include <filesystem>
#include <string>
#include <vector>

// What the recording telemetry clients wrote: one JSON object per line in
// <data>/Telemetry/analytics.jsonl and <data>/Telemetry/rum.jsonl.
namespace RecordedTelemetry {

struct Entry {
    std::string kind;        // "event" (analytics), "action", "start", "start_rum" (monitoring)
    std::string name;        // event or action name
    std::string actionType;  // monitoring actions only
    VTEvent::PropertyMap properties;
};

std::filesystem::path analyticsFile();
std::filesystem::path realUserMonitoringFile();

// Lines that do not parse are skipped.
std::vector<Entry> read(const std::filesystem::path& file);
inline std::vector<Entry> analyticsEvents() {
    return read(analyticsFile());
}
inline std::vector<Entry> realUserMonitoringEntries() {
    return read(realUserMonitoringFile());
}

// Removes both files.
void clear();

}  // namespace RecordedTelemetry
