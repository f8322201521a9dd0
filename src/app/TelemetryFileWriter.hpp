#pragma once

#include <filesystem>
#include <string>

// Appends one line to a recording client's file, whole lines only, from any thread.
namespace TelemetryFileWriter {

void appendLine(const std::filesystem::path& file, const std::string& line);

}  // namespace TelemetryFileWriter
