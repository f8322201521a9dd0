/*
 * Creates folders and files that only their owner can open, and writes to them by appending a line
 * or replacing the content. Both writers first make sure the folder exists, then open the file
 * through a descriptor wrapper that closes it on every return path. Failures come back as error
 * codes, and an empty code means success.
 */
#include "platform/foundation/PrivateFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace Foundation::PrivateFiles {

namespace {

// Must be called straight after the failing call, before anything else can change errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

// Writes every byte, or gives the error that stopped it.
std::error_code writeAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastError();
        // A write of 0 bytes makes no progress, so it is turned into an error to keep the loop
        // from running forever.
        if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
        written += static_cast<std::size_t>(n);
    }
    return {};
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    std::error_code close() {
        const int fd = fd_;
        // Cleared before closing, so the destructor does not close the same number again, which
        // might by then belong to another file.
        fd_ = -1;
        return ::close(fd) == 0 ? std::error_code() : lastError();
    }

  private:
    int fd_;
};

}  // namespace

std::error_code makeFolder(const std::filesystem::path& folder, Existing existing) {
    // A bare file name has an empty parent path, meaning the working directory, so there is
    // nothing to create.
    if (folder.empty()) return {};
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        if (existing == Existing::narrowed)
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
        return {};  // a folder that cannot be narrowed (another owner's) is still used
    }
    // The root is its own parent, which ends the recursion.
    if (const auto parent = folder.parent_path(); parent != folder) {
        if (!std::filesystem::is_directory(parent, error))
            if (auto made = makeFolder(parent)) return made;
    }
    // Another process may create the folder after the check above, so EEXIST counts as success.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return lastError();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
    return {};
}

std::error_code appendLine(const std::filesystem::path& file, std::string_view line, Existing folder) {
    if (auto made = makeFolder(file.parent_path(), folder)) return made;
    Descriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return lastError();
    ::fchmod(fd.get(), 0600);
    // The size before writing is what a failed append returns to: if 30 of 50 bytes reach a file
    // of 120, it is cut back to 120.
    struct stat before {};
    if (::fstat(fd.get(), &before) != 0) return lastError();
    std::string whole(line);
    whole += '\n';
    if (auto failed = writeAll(fd.get(), whole)) {
        // The part that went out is taken back: the file ends with its last whole line again.
        (void)::ftruncate(fd.get(), before.st_size);
        return failed;
    }
    return fd.close();
}

std::error_code replaceFile(const std::filesystem::path& file, std::string_view bytes, Existing folder) {
    if (auto made = makeFolder(file.parent_path(), folder)) return made;
    // The temporary file sits beside the target, because rename() replaces a file in one step only
    // within a file system.
    const std::string temporary = file.string() + ".tmp";
    ::unlink(temporary.c_str());
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return lastError();
    std::error_code failed = writeAll(fd.get(), bytes);
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (!failed && ::fsync(fd.get()) != 0) failed = lastError();
    // The file is closed in either case, but an earlier error is kept because it is the cause.
    if (auto closed = fd.close(); !failed) failed = closed;
    if (!failed && ::rename(temporary.c_str(), file.c_str()) != 0) failed = lastError();
    if (failed) ::unlink(temporary.c_str());
    return failed;
}

}  // namespace Foundation::PrivateFiles
