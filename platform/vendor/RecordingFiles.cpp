#include "platform/vendor/RecordingFiles.hpp"

#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/StorageTrouble.hpp"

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
    // A line that cannot be written is dropped whole (the app goes on); a full disk or a read-only
    // folder is told once.
    // Its folders are the data folder's own: one an earlier version made readable by others is narrowed.
    const auto failed = Foundation::PrivateFiles::appendLine(file, line, Foundation::PrivateFiles::Existing::narrowed);
    if (const auto trouble = Foundation::storageTroubleOf(failed))
        Foundation::reportStorageTrouble(*trouble, file.filename().string());
}

}  // namespace Vendor::RecordingFiles
