/*
 * Reads back the telemetry that the recording clients wrote, turning each JSON line into an Entry,
 * and deletes the files between uses. Nothing is cached, so each read sees the file as it is at
 * that moment.
 */
#include "src/events/RecordedTelemetry.hpp"

#include "platform/vendor/RecordingFiles.hpp"

#include <boost/json.hpp>

#include <fstream>
#include <system_error>

namespace RecordedTelemetry {

std::filesystem::path analyticsFile() {
    return Vendor::RecordingFiles::analyticsFile();
}
std::filesystem::path realUserMonitoringFile() {
    return Vendor::RecordingFiles::realUserMonitoringFile();
}

std::vector<Entry> read(const std::filesystem::path& file) {
    std::vector<Entry> entries;
    // A file that is missing or cannot be opened gives no lines, and so an empty result.
    std::ifstream input(file);
    std::string line;
    while (std::getline(input, line)) {
        boost::system::error_code error;
        const auto parsed = boost::json::parse(line, error);
        // The error code form of parse does not throw on bad JSON, so a blank or half-written line
        // costs only itself.
        if (error || !parsed.is_object()) continue;
        const auto& object = parsed.as_object();
        Entry entry;
        // A missing key and a value that is not a string both give an empty string.
        const auto text = [&](const char* key) -> std::string {
            const auto* value = object.if_contains(key);
            return value && value->is_string() ? std::string(value->as_string()) : std::string();
        };
        entry.kind = text("kind");
        entry.name = text("name");
        entry.actionType = text("action_type");
        if (const auto* properties = object.if_contains("properties");
            properties && properties->is_object()) {
            for (const auto& [key, value] : properties->as_object()) {
                if (value.is_string()) {
                    entry.properties[std::string(key)] = std::string(value.as_string());
                } else if (value.is_int64()) {
                    // Strings, signed integers and arrays are kept; a property such as 2.5, true
                    // or null is left out.
                    entry.properties[std::string(key)] = value.as_int64();
                } else if (value.is_array()) {
                    std::vector<std::string> list;
                    for (const auto& item : value.as_array()) {
                        // Other items are dropped from the list: ["a", 1, "b"] becomes a and b.
                        if (item.is_string()) list.emplace_back(item.as_string());
                    }
                    entry.properties[std::string(key)] = std::move(list);
                }
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void clear() {
    // With an error code remove does not throw, so a failure on the first file does not keep the
    // second from being removed.
    std::error_code ignored;
    std::filesystem::remove(analyticsFile(), ignored);
    std::filesystem::remove(realUserMonitoringFile(), ignored);
}

}  // namespace RecordedTelemetry
