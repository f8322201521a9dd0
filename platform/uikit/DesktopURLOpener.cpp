#include "platform/uikit/DesktopURLOpener.hpp"

#include "platform/foundation/Settings.hpp"
#include "platform/foundation/URL.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

extern char** environ;

namespace UIKit::DesktopURLOpener {

bool open(const std::string& url) {
    const auto parsed = Foundation::URL::fromString(url);
    const auto scheme = parsed ? parsed->scheme() : std::nullopt;
    if (!scheme || (*scheme != "http" && *scheme != "https")) return false;
    auto program = Foundation::Settings::shared().string(std::string(programSetting));
    if (!program || program->empty()) program = std::string(defaultProgram);
    std::vector<char*> argv{program->data(), const_cast<char*>(url.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The browser it hands over to outlives the app's connections: a socket of the app it kept would
    // hold open a connection the app has closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    // The opener usually hands over to the browser and ends; it is reaped without waiting for it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace UIKit::DesktopURLOpener
