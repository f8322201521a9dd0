#include "platform/foundation/Settings.hpp"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <set>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/StringsFile.hpp"

namespace Foundation {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// A file's table as last parsed, reused while the file holds the same bytes. Start-up looks up dozens
// of settings: the file is read again only once its folder reported a change since the last read,
// or at every lookup where the folder cannot be watched.
struct ParsedFile {
    std::optional<std::string> text;
    std::optional<Table> table;
    bool fresh = false;  // read since the folder's last change
};

// The folders of the settings files, watched for changes to their entries. A change to an entry of
// a settings file's name makes every file stale; a folder that goes away, or a lost event, takes the
// watches away too, and the next lookup sets them again before it reads.
class FolderWatch {
  public:
    FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), owner_(::getpid()) {}

    // Whether changes in the file's folder will show: set before the file is read, so that a change
    // made after the read is seen. A file that is a link is not watched: its target may change
    // elsewhere.
    bool watch(const std::filesystem::path& file) {
        if (!usable()) return false;
        const auto folder = file.parent_path();
        if (watched_.contains(folder)) {
            names_.insert(file.filename().string());
            return !isLink(file);
        }
        const auto wd = ::inotify_add_watch(fd_, folder.c_str(),
                                            IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                                IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                                IN_DONT_FOLLOW | IN_ONLYDIR);
        if (wd < 0) return false;
        watched_.insert(folder);
        names_.insert(file.filename().string());
        return !isLink(file);
    }

    // Takes the events in: true when anything changed since the last call.
    bool changed() {
        if (!usable()) return false;
        bool any = false;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const auto n = ::read(fd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & (IN_IGNORED | IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF)) {
                    forgetAll();
                    any = true;
                    break;
                }
                // The data folder changes all the time: only its settings file counts.
                if (event->len > 0 && names_.contains(std::string_view(event->name))) any = true;
            }
        }
        return any;
    }

  private:
    // A child forked from the app shares the watch with it, and would take its events away: it
    // reads the files at every lookup.
    bool usable() const { return fd_ >= 0 && ::getpid() == owner_; }
    static bool isLink(const std::filesystem::path& file) {
        struct stat status {};
        return ::lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    }
    void forgetAll() {
        // The watches left are set again as the files are looked up.
        ::close(fd_);
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        watched_.clear();
    }

    int fd_;
    pid_t owner_;
    std::set<std::filesystem::path> watched_;
    std::set<std::string, std::less<>> names_;  // of the files in the watched folders
};

std::optional<std::string> lookUpInFile(const std::filesystem::path& file, std::string_view key) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, ParsedFile> parsed;
    static FolderWatch folders;
    const std::lock_guard lock(mutex);
    if (folders.changed())
        for (auto& [path, entry] : parsed) entry.fresh = false;
    auto& last = parsed[file];
    if (!last.fresh) {
        const bool watched = folders.watch(file);
        const auto bytes = Data::contentsOfFile(file);
        if (!bytes) {
            last = ParsedFile{std::nullopt, std::nullopt, watched};
            return std::nullopt;
        }
        if (!last.text || *last.text != bytes->view()) {
            last.text = std::string(bytes->view());
            last.table = parseStringsFile(*last.text);
        }
        last.fresh = watched;
    }
    if (!last.text) return std::nullopt;
    if (!last.table) {
        log(LogLevel::error, "settings file " + file.string() + " is malformed; it is ignored");
        return std::nullopt;
    }
    if (const auto it = last.table->find(key); it != last.table->end()) return it->second;
    return std::nullopt;
}

}  // namespace

struct Settings::State {
    mutable std::mutex mutex;
    std::map<std::string, std::string, std::less<>> overrides;
};

Settings::Settings() : state_(std::make_unique<State>()) {}
Settings::~Settings() = default;

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

std::optional<std::string> Settings::string(std::string_view key) const {
    {
        std::lock_guard lock(state_->mutex);
        if (const auto it = state_->overrides.find(key); it != state_->overrides.end()) return it->second;
    }
    if (auto value = lookUpInFile(FileLocations::applicationDataDirectory() / "Settings.strings", key)) return value;
    return lookUpInFile(Bundle::main().resourcePath() / "Settings.strings", key);
}

std::string Settings::string(std::string_view key, std::string_view fallback) const {
    return string(key).value_or(std::string(fallback));
}

void Settings::set(std::string_view key, std::optional<std::string> value) {
    std::lock_guard lock(state_->mutex);
    if (value) {
        state_->overrides[std::string(key)] = std::move(*value);
    } else if (const auto it = state_->overrides.find(key); it != state_->overrides.end()) {
        state_->overrides.erase(it);
    }
}

void Settings::removeAllOverrides() {
    std::lock_guard lock(state_->mutex);
    state_->overrides.clear();
}

}  // namespace Foundation
