#pragma once

#include <filesystem>
#include <string>

// Where the recording stand-ins of the outside clients write, under the application data folder:
// one JSON object per line.
namespace Vendor::RecordingFiles {

std::filesystem::path analyticsFile();           // Telemetry/analytics.jsonl: analytics events
std::filesystem::path realUserMonitoringFile();  // Telemetry/rum.jsonl: monitoring start and actions
std::filesystem::path callsFile();               // Vendor/calls.jsonl: every other client call

// Appends one line from any thread: whole or not at all (a full disk leaves no torn line), in a file
// and folder readable by the user alone.
void appendLine(const std::filesystem::path& file, const std::string& line);

}  // namespace Vendor::RecordingFiles
