/*
 * Works out the application data folder and creates it, with its subfolders, on request. A folder
 * set by the program wins over the environment, which is read again at each call rather than
 * remembered. The override is the only shared state, and its mutex is held just long enough to
 * copy or replace it, not during file system work.
 */
#include "platform/foundation/FileLocations.hpp"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include <unistd.h>

namespace Foundation::FileLocations {

namespace {

struct Override {
    std::mutex mutex;
    std::optional<std::filesystem::path> folder;
};

Override& override_() {
    static Override o;
    return o;
}

// Unset, empty and relative values all give nullopt, so defaultFolder moves on to its next choice.
std::optional<std::filesystem::path> absoluteFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    // The XDG rules ignore relative paths; so do we.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::filesystem::path defaultFolder() {
    if (auto folder = absoluteFromEnvironment("VANTOREL_DATA_DIR")) return *folder;
    if (auto dataHome = absoluteFromEnvironment("XDG_DATA_HOME")) return *dataHome / "vantorel";
    if (auto home = absoluteFromEnvironment("HOME")) return *home / ".local" / "share" / "vantorel";
    return std::filesystem::temp_directory_path() / ("vantorel-" + std::to_string(::getuid()));
}

std::filesystem::path ensured(std::filesystem::path folder) {
    std::error_code error;
    // True only when the folder was newly made, so one that already exists keeps its permissions.
    // Errors are not reported from here.
    if (std::filesystem::create_directories(folder, error)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     error);
    }
    return folder;
}

}  // namespace

std::filesystem::path applicationDataDirectory() {
    std::optional<std::filesystem::path> chosen;
    {
        std::lock_guard lock(override_().mutex);
        chosen = override_().folder;
    }
    return ensured(chosen.value_or(defaultFolder()));
}

std::filesystem::path documentDirectory() {
    // The parent goes through ensured() first. Left to create_directories here, it would be made
    // without the owner-only permissions, which are set on the last folder alone.
    return ensured(applicationDataDirectory() / "Documents");
}

std::filesystem::path cachesDirectory() {
    return ensured(applicationDataDirectory() / "Caches");
}

void setApplicationDataDirectory(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(override_().mutex);
    override_().folder = std::move(folder);
}

}  // namespace Foundation::FileLocations
