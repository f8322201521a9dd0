#include "platform/vendor/RecordingFiles.hpp"

#include "platform/foundation/FileLocations.hpp"

#include <fstream>
#include <mutex>
#include <system_error>

namespace Vendor::RecordingFiles {

std::filesystem::path analyticsFile() {
    return Foundation::FileLocations::applicationDataDirectory() / "Telemetry" / "analytics.jsonl";
}

std::filesystem::path realUserMonitoringFile() {
    return Foundation::FileLocations::applicationDataDirectory() / "Telemetry" / "rum.jsonl";
}

std::filesystem::path callsFile() {
    return Foundation::FileLocations::applicationDataDirectory() / "Vendor" / "calls.jsonl";
}

void appendLine(const std::filesystem::path& file, const std::string& line) {
    // Events come from several threads; one lock keeps the lines whole.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream output(file, std::ios::app | std::ios::binary);
    output << line << '\n';
}

}  // namespace Vendor::RecordingFiles
