#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

// A folder as a read-only mount or another user's folder leaves it to the app: everything in it can
// be read, nothing written or made. Permissions do not hold back the superuser, so a test run as root
// hands the folder to the unprivileged user and takes that user as its effective one (in every thread
// of the process) while the object lives.
class ReadOnlyFolder {
  public:
    static constexpr uid_t unprivileged = 65534;

    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        asRoot_ = ::geteuid() == 0;
        if (asRoot_) walk([](const std::filesystem::path& p) { (void)::lchown(p.c_str(), unprivileged, unprivileged); });
        walk([](const std::filesystem::path& p) {
            std::error_code ignored;
            const bool folder = std::filesystem::is_directory(p, ignored);
            std::filesystem::permissions(p, folder ? std::filesystem::perms(0500) : std::filesystem::perms(0400),
                                         std::filesystem::perm_options::replace | std::filesystem::perm_options::nofollow,
                                         ignored);
        });
        if (asRoot_) {
            (void)::setegid(unprivileged);
            (void)::seteuid(unprivileged);
        }
    }
    ~ReadOnlyFolder() {
        if (asRoot_) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
        walk([](const std::filesystem::path& p) {
            std::error_code ignored;
            std::filesystem::permissions(p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                (std::filesystem::is_directory(p, ignored)
                                                     ? std::filesystem::perms::owner_exec
                                                     : std::filesystem::perms::none),
                                         std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                                         ignored);
        });
        if (asRoot_) walk([](const std::filesystem::path& p) { (void)::lchown(p.c_str(), 0, 0); });
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether the folder really refuses a new file now.
    bool refusesWrites() const {
        const auto probe = folder_ / ".write-probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

  private:
    template <class F>
    void walk(F each) const {
        std::error_code ignored;
        each(folder_);
        for (auto it = std::filesystem::recursive_directory_iterator(folder_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            each(it->path());
    }

    std::filesystem::path folder_;
    bool asRoot_ = false;
};
