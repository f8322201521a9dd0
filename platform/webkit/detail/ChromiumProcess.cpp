#include "platform/webkit/detail/ChromiumProcess.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

#include "platform/foundation/Log.hpp"

extern char** environ;

namespace WebKit::detail {

namespace {

// Pipe ends live above the standard descriptors and the two the browser expects, so that moving
// them to 3 and 4 in the child always makes a new descriptor (one that survives exec).
int moveHigh(int fd) {
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return high;
}

struct PipeEnds {
    int read = -1;
    int write = -1;
};

std::optional<PipeEnds> makePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    return PipeEnds{moveHigh(fds[0]), moveHigh(fds[1])};
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// A file of /proc, read with plain calls: the process may end while it is read, and a stream would
// throw for that.
std::string readProcFile(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// Whether a process that is not yet reaped is still running (a zombie runs no more), and its group.
bool isRunning(const std::string& pidText, long& processGroup) {
    const std::string text = readProcFile("/proc/" + pidText + "/stat");
    // "pid (name) state ppid pgrp ...": the name may hold spaces and parentheses.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return false;
    char state = 0;
    long parent = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %ld %ld", &state, &parent, &processGroup) != 3) return false;
    return state != 'Z' && state != 'X';
}

bool namesProfile(const std::string& pidText, const std::string& profile) {
    return readProcFile("/proc/" + pidText + "/cmdline").find(profile) != std::string::npos;
}

// Kills what is left of the browser: its process group, and helpers that left the group but still
// work in its profile (their command line names it). True while any of them still runs.
bool killRemainingProcesses(pid_t group, const std::string& profile) {
    ::kill(-group, SIGKILL);
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    bool live = false;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const std::string pidText = entry->d_name;
        long processGroup = 0;
        if (!isRunning(pidText, processGroup)) continue;
        if (processGroup == group) {
            live = true;
        } else if (namesProfile(pidText, profile)) {
            ::kill(static_cast<pid_t>(std::strtol(pidText.c_str(), nullptr, 10)), SIGKILL);
            live = true;
        }
    }
    ::closedir(proc);
    return live;
}

// The user and group that own nothing.
constexpr uid_t unprivilegedUser = 65534;
constexpr gid_t unprivilegedGroup = 65534;

// Whether the unprivileged user may make a user namespace, which the browser's sandbox needs: a
// child drops to that user and tries.
bool userNamespacesAllowed() {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(unprivilegedGroup) == 0 &&
                             ::setuid(unprivilegedUser) == 0;
        ::_exit(dropped && ::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The answer, asked once for the process on a thread of its own: the fork copies the whole process's
// page tables, which no turn of the main thread waits for.
const std::shared_future<bool>& userNamespacesProbe() {
    static const std::shared_future<bool> probe = std::async(std::launch::async, userNamespacesAllowed).share();
    return probe;
}

}  // namespace

ChromiumProcess::Confinement ChromiumProcess::confinement() {
    Confinement chosen;
    if (::geteuid() != 0) {
        chosen.description = "the browser runs as the program's user, with its sandbox";
        return chosen;
    }
    const auto tool = resolveExecutable("setpriv");
    if (!tool) {
        chosen.sandbox = false;
        chosen.description =
            "the browser runs as root without its sandbox: setpriv, which would drop root, is missing";
        return chosen;
    }
    chosen.user = std::pair{unprivilegedUser, unprivilegedGroup};
    chosen.dropTool = *tool;
    chosen.sandbox = userNamespacesProbe().get();
    chosen.description =
        "the browser runs as user " + std::to_string(unprivilegedUser) +
        (chosen.sandbox ? ", with its sandbox"
                        : ", without its sandbox: this system gives that user no user namespaces");
    return chosen;
}

void ChromiumProcess::prepareConfinement() {
    if (::geteuid() == 0 && resolveExecutable("setpriv")) (void)userNamespacesProbe();
}

std::vector<std::string> ChromiumProcess::environment(char** from) {
    static constexpr std::string_view exact[] = {
        "PATH",    "HOME",       "USER",       "LOGNAME",         "SHELL",        "TMPDIR",
        "TZ",      "LANG",       "LANGUAGE",   "DISPLAY",         "WAYLAND_DISPLAY", "XAUTHORITY",
        "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
    };
    static constexpr std::string_view prefixes[] = {"LC_", "XDG_"};
    std::vector<std::string> kept;
    for (char** entry = from; entry && *entry; ++entry) {
        const std::string_view text = *entry;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        const auto name = text.substr(0, equals);
        bool wanted = false;
        for (const auto e : exact) wanted = wanted || name == e;
        for (const auto p : prefixes) wanted = wanted || name.starts_with(p);
        if (wanted) kept.emplace_back(text);
    }
    return kept;
}

std::vector<std::string> ChromiumProcess::arguments(const std::filesystem::path& profile, bool sandboxed) {
    std::vector<std::string> args{
        "--headless",
        "--remote-debugging-pipe",
        "--disable-gpu",
        // A page or two at a time is all the app shows: no spare page process kept waiting, and the
        // (switched off) GPU and the network service run inside the browser's process, not as helpers.
        // Nor does the browser start, while it starts, a page process for its address bar's
        // suggestions, which no one sees here.
        "--in-process-gpu",
        "--enable-features=NetworkServiceInProcess2",
        "--disable-features=SpareRendererForSitePerProcess,WebUIOmniboxPopup,WebUIOmniboxAimPopup,"
        "PreloadTopChromeWebUI",
        "--disable-quic",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-extensions",
        "--disable-default-apps",
        "--disable-breakpad",
        "--disable-crash-reporter",
        // Reports are off, yet the browser would start its crash handler's two processes first.
        "--disable-crashpad-for-testing",
        "--metrics-recording-only",
        "--mute-audio",
        "--password-store=basic",
        "--use-mock-keychain",
        // No name resolves, so nothing a page asks for can leave the machine by name.
        "--host-resolver-rules=MAP * ~NOTFOUND",
        "--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
        "--user-data-dir=" + profile.string(),
    };
    if (!sandboxed) args.emplace_back("--no-sandbox");
    // A container's shared-memory folder is often a few tens of megabytes; the browser's pages fill it
    // and the browser ends. It then keeps that memory in the temporary folder instead.
    if (struct statvfs shared {}; ::statvfs("/dev/shm", &shared) != 0 ||
                                  static_cast<unsigned long long>(shared.f_bavail) * shared.f_frsize < (1ull << 30))
        args.emplace_back("--disable-dev-shm-usage");
    args.emplace_back("about:blank");
    return args;
}

std::optional<std::filesystem::path> ChromiumProcess::resolveExecutable(const std::string& executable) {
    if (executable.empty()) return std::nullopt;
    const auto runnable = [](const std::filesystem::path& p) {
        std::error_code error;
        return std::filesystem::is_regular_file(p, error) && ::access(p.c_str(), X_OK) == 0;
    };
    if (executable.find('/') != std::string::npos) {
        if (runnable(executable)) return std::filesystem::path(executable);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto dir = rest.substr(0, colon);
        if (!dir.empty()) {
            auto candidate = std::filesystem::path(dir) / executable;
            if (runnable(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

std::expected<std::unique_ptr<ChromiumProcess>, std::string> ChromiumProcess::launch(
    const std::string& executable) {
    const auto program = resolveExecutable(executable);
    if (!program) return std::unexpected("browser executable \"" + executable + "\" not found");

    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "vantorel-browser-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return std::unexpected(errnoText("cannot make the browser profile folder"));
    const std::filesystem::path profile = pattern;
    const auto confined = confinement();
    Foundation::log(confined.sandbox ? Foundation::LogLevel::info : Foundation::LogLevel::warning,
                    "web view: " + confined.description);
    // The profile is the browser user's; only that user (and root) reads it.
    if (confined.user && ::chown(profile.c_str(), confined.user->first, confined.user->second) != 0) {
        const auto failure = errnoText("cannot hand the browser profile folder to its user");
        std::filesystem::remove_all(profile, error);
        return std::unexpected(failure);
    }

    auto commands = makePipe();
    auto events = makePipe();
    if (!commands || !events || commands->read < 0 || commands->write < 0 || events->read < 0 ||
        events->write < 0) {
        if (commands) closeFd(commands->read), closeFd(commands->write);
        if (events) closeFd(events->read), closeFd(events->write);
        std::filesystem::remove_all(profile, error);
        return std::unexpected(errnoText("cannot make the browser pipes"));
    }

    std::vector<std::string> copies;
    std::string argv0 = program->string();
    if (confined.user) {
        argv0 = confined.dropTool.string();
        const auto uid = std::to_string(confined.user->first);
        const auto gid = std::to_string(confined.user->second);
        copies = {"--reuid=" + uid, "--regid=" + gid, "--clear-groups", "--", program->string()};
    }
    for (auto& a : arguments(profile, confined.sandbox)) copies.push_back(std::move(a));
    std::vector<char*> argv;
    argv.push_back(argv0.data());
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string logPath = (profile / "browser.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, commands->read, 3);
    posix_spawn_file_actions_adddup2(&actions, events->write, 4);
    // Nothing else of the app's goes along: a socket the browser kept would hold open a connection the
    // app has closed, and its peer would wait on it for an answer that never comes.
    posix_spawn_file_actions_addclosefrom_np(&actions, 5);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // Only what the browser needs to run: nothing of the app's own settings or secrets.
    auto variables = environment(environ);
    if (confined.user) {
        // Root's home and runtime folders are not the browser user's: it keeps its files in the profile.
        std::erase_if(variables, [](const std::string& v) {
            return v.starts_with("HOME=") || v.starts_with("XDG_RUNTIME_DIR=") ||
                   v.starts_with("XDG_CONFIG_HOME=") || v.starts_with("XDG_CACHE_HOME=") ||
                   v.starts_with("XDG_DATA_HOME=");
        });
        variables.push_back("HOME=" + profile.string());
        variables.push_back("XDG_CONFIG_HOME=" + (profile / "config").string());
        variables.push_back("XDG_CACHE_HOME=" + (profile / "cache").string());
    }
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv0.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeFd(commands->read);
    closeFd(events->write);
    if (spawned != 0) {
        closeFd(commands->write);
        closeFd(events->read);
        std::filesystem::remove_all(profile, error);
        errno = spawned;
        return std::unexpected(errnoText("cannot start the browser"));
    }
    return std::unique_ptr<ChromiumProcess>(new ChromiumProcess(pid, commands->write, events->read, profile));
}

ChromiumProcess::ChromiumProcess(pid_t pid, int commandFd, int eventFd, std::filesystem::path profile)
    : pid_(pid), commandFd_(commandFd), eventFd_(eventFd), profile_(std::move(profile)) {}

void ChromiumProcess::kill() {
    if (!reaped_) ::kill(-pid_, SIGKILL);
}

std::string ChromiumProcess::lastOutput(std::size_t limit) const {
    std::string tail;
    bool cut = false;
    const int fd = ::open((profile_ / "browser.log").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return tail;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        cut = size > limit;
        tail.resize(std::min(size, limit));
        const ssize_t n = ::pread(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size()));
        tail.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    if (cut) {
        const auto lineStart = tail.find('\n');
        tail = lineStart == std::string::npos ? std::string() : tail.substr(lineStart + 1);
    }
    for (char& c : tail) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') c = ' ';
        else if (u < 0x20 || u == 0x7f) c = '?';
    }
    while (!tail.empty() && tail.back() == ' ') tail.pop_back();
    return tail;
}

ChromiumProcess::~ChromiumProcess() {
    closeFd(commandFd_);
    closeFd(eventFd_);
    if (!reaped_) {
        // A polite end first, so the browser can close its helpers; then the whole group goes.
        ::kill(-pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        bool done = false;
        while (std::chrono::steady_clock::now() < deadline) {
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_ || (r < 0 && errno == ECHILD)) {
                done = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(-pid_, SIGKILL);
        if (!done) ::waitpid(pid_, &status, 0);
        reaped_ = true;
    }
    removeProfile();
}

void ChromiumProcess::removeProfile() {
    // The browser keeps its single-instance socket in a folder of its own beside the profile.
    std::error_code error;
    const auto socket = std::filesystem::read_symlink(profile_ / "SingletonSocket", error);
    const auto socketFolder = error ? std::filesystem::path() : socket.parent_path();
    // Helpers still write into the profile until they have gone; one that was still starting can
    // make the folder again, so it is looked at once more after a pause.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (killRemainingProcesses(pid_, profile_.string()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        error.clear();
        std::filesystem::remove_all(profile_, error);
        if (error) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!std::filesystem::exists(profile_, error)) break;
    }
    if (!error && std::filesystem::exists(profile_, error)) error = std::make_error_code(std::errc::directory_not_empty);
    if (error) {
        Foundation::log(Foundation::LogLevel::warning,
                        "web view: cannot remove the browser profile " + profile_.string() + ": " + error.message());
    }
    if (socketFolder.filename().string().starts_with("org.chromium.")) {
        std::error_code ignored;
        std::filesystem::remove_all(socketFolder, ignored);
    }
}

}  // namespace WebKit::detail
