#pragma once

#include <sys/types.h>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace WebKit::detail {

// A headless browser started with its DevTools protocol on a pipe: it reads commands on its fd 3
// and writes replies and events on its fd 4. It runs in a process group of its own, with a new
// empty profile folder; the object ends the whole group and removes the folder.
class ChromiumProcess {
  public:
    // The executable: a path, or a name looked up on PATH.
    static std::expected<std::unique_ptr<ChromiumProcess>, std::string> launch(const std::string& executable);
    ~ChromiumProcess();
    ChromiumProcess(const ChromiumProcess&) = delete;
    ChromiumProcess& operator=(const ChromiumProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Where the browser reads (we write) and where it writes (we read).
    int commandFd() const { return commandFd_; }
    int eventFd() const { return eventFd_; }
    // Kills the group now; the pipes then report their end.
    void kill();
    // The end of what the browser wrote to its standard error (at most `limit` bytes, whole lines,
    // only printable text): why it ended, when it ends unasked.
    std::string lastOutput(std::size_t limit) const;

    // Whom the browser runs as, and whether its own sandbox can start. A program run as root starts
    // the browser as an unprivileged user (its sandbox refuses root); the sandbox needs user
    // namespaces, which some containers lack.
    struct Confinement {
        // The user the browser runs as when the program is root; none when it keeps the program's.
        std::optional<std::pair<uid_t, gid_t>> user;
        // The tool that drops root before the browser starts.
        std::filesystem::path dropTool;
        bool sandbox = true;
        // What was chosen and why, for the log.
        std::string description;
    };
    // Decided from the system: the effective user, the drop tool, and whether that user may make a
    // user namespace.
    static Confinement confinement();
    // Begins, beside the caller, what confinement() asks of the system, so that the browser's start
    // finds it answered.
    static void prepareConfinement();

    // The flags of a closed, throw-away session (exposed for tests).
    static std::vector<std::string> arguments(const std::filesystem::path& profile, bool sandboxed);
    // The variables of `from` (an environment block) that the browser is started with: the search
    // path, home, locale, display, fonts and XDG folders, and nothing else.
    static std::vector<std::string> environment(char** from);
    // The executable's full path, when it exists and can be run.
    static std::optional<std::filesystem::path> resolveExecutable(const std::string& executable);

  private:
    // After the group has exited; a failure is logged.
    void removeProfile();
    ChromiumProcess(pid_t pid, int commandFd, int eventFd, std::filesystem::path profile);

    pid_t pid_;
    int commandFd_;
    int eventFd_;
    std::filesystem::path profile_;
    bool reaped_ = false;
};

}  // namespace WebKit::detail
