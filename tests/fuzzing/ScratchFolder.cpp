/*
 * Gives the checks one folder per process under the system's temporary directory, and named
 * folders inside it that start empty. The first use of either function makes that folder and
 * points the app's data directory into it; a normal exit removes it.
 */
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include "platform/foundation/FileLocations.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace OutsideInputChecks {

namespace {

// The checks' folder, made with the app's data folder in it, and removed when the process ends.
struct Scratch {
    explicit Scratch(std::filesystem::path made) : folder(std::move(made)) {
        std::filesystem::create_directories(folder / "data");
        Foundation::FileLocations::setApplicationDataDirectory(folder / "data");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    ~Scratch() {
        // The error code overload keeps a failed removal from throwing out of a destructor, which
        // would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::filesystem::path folder;
};

}  // namespace

const std::filesystem::path& scratchFolder() {
    // The process id keeps test processes running side by side out of each other's files.
    static const Scratch scratch(std::filesystem::temp_directory_path() /
                                 ("vt-outside-input-" + std::to_string(::getpid())));
    return scratch.folder;
}

std::filesystem::path freshFolder(std::string_view name) {
    const auto folder = scratchFolder() / name;
    std::error_code ignored;
    // Asking for a name again deletes what an earlier caller left under it.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace OutsideInputChecks
