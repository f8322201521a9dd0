#include "src/app/TelemetryFileWriter.hpp"

#include <fstream>
#include <mutex>
#include <system_error>

namespace TelemetryFileWriter {

void appendLine(const std::filesystem::path& file, const std::string& line) {
    // The recording clients are ours; a lock here keeps lines whole when events come from two threads.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream output(file, std::ios::app | std::ios::binary);
    output << line << '\n';
}

}  // namespace TelemetryFileWriter
