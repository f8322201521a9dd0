/*
 * Stores, reads and expires cache entries through the file system alone, with no index in memory,
 * so entries outlive the process. Calls on a key turn it into a path with cacheFileURL first, then
 * take the mutex and touch the file. A store writes the bytes and then stamps the expiry on the
 * file; a read compares that stamp with the clock, deletes a stale file and may move the stamp
 * forward.
 */
#include "platform/imageloading/DiskStorage.hpp"

#include "platform/crypto/Sha256.hpp"
#include "platform/foundation/Try.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace ImageLoading {

namespace {

namespace fs = std::filesystem;
using Kind = ImageLoadingError::Kind;

// Dots and slashes are refused, so an extension cannot change the folder: "jpg" passes, "tar.gz"
// and an empty one do not. The cast matters because std::isalnum is undefined for negative char
// values.
bool isPlainExtension(const std::string& extension) {
    return !extension.empty() && extension.size() <= 16 &&
           std::all_of(extension.begin(), extension.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Uses the file clock, because the result is written as a modification time and later compared
// with that same clock.
fs::file_time_type expiryFromNow(const StorageExpiration& expiration) {
    return fs::file_time_type::clock::now() + expiration.lifetime();
}

}  // namespace

std::expected<fs::path, ImageLoadingError> DiskStorage::cacheFileURL(
    const std::string& key, const std::optional<std::string>& forcedExtension) const {
    // The hex digest has 64 characters whatever the key's length; with the extension "png" the
    // name has 68. The extension is part of the name, so the same key with and without one means
    // two separate entries.
    std::string name = Crypto::Sha256::toHex(Crypto::Sha256::hash(key));
    if (forcedExtension) {
        if (!isPlainExtension(*forcedExtension)) {
            return std::unexpected(ImageLoadingError::make(Kind::invalidFileExtension, *forcedExtension));
        }
        name += "." + *forcedExtension;
    }
    return config_.directory / name;
}

std::expected<void, ImageLoadingError> DiskStorage::prepareDirectory() const {
    std::error_code error;
    // A folder that already exists is left as it is; permissions are set only on one created here.
    if (fs::is_directory(config_.directory, error)) return {};
    fs::create_directories(config_.directory, error);
    if (error) return std::unexpected(ImageLoadingError::make(Kind::cannotWriteToFile, error.message()));
    fs::permissions(config_.directory, fs::perms::owner_all, error);
    return {};
}

std::expected<void, ImageLoadingError> DiskStorage::store(const Foundation::Data& data,
                                                          const std::string& key,
                                                          const std::optional<std::string>& forcedExtension,
                                                          std::optional<StorageExpiration> expiration) {
    // A lifetime given for this call wins over the configured one.
    const auto lifetime = expiration.value_or(config_.expiration);
    if (lifetime.isExpired()) return {};
    auto file = VT_TRY(cacheFileURL(key, forcedExtension));
    // Taken after the key is hashed, so other callers do not wait for that. prepareDirectory takes
    // no lock itself and relies on this one.
    const std::lock_guard lock(mutex_);
    // Checked on each store, so a folder deleted in the meantime is created again.
    if (auto ready = prepareDirectory(); !ready) return ready;
    if (!data.write(file)) {
        return std::unexpected(ImageLoadingError::make(Kind::cannotWriteToFile, file.filename().string()));
    }
    std::error_code error;
    // Must come after the write, which sets the modification time to the present. With a lifetime
    // of 7 days, a file written on day 0 is stamped day 7.
    fs::last_write_time(file, expiryFromNow(lifetime), error);
    if (error) {
        // Without its expiry the entry would count as expired at once: do not keep it half-made.
        fs::remove(file, error);
        return std::unexpected(ImageLoadingError::make(Kind::cannotWriteToFile, "cannot set the expiry"));
    }
    return {};
}

std::expected<std::optional<Foundation::Data>, ImageLoadingError> DiskStorage::value(
    const std::string& key, const std::optional<std::string>& forcedExtension,
    ExpirationExtending extending) {
    auto file = VT_TRY(cacheFileURL(key, forcedExtension));
    const std::lock_guard lock(mutex_);
    std::error_code error;
    const auto expiry = fs::last_write_time(file, error);
    if (error) {
        // A missing file is an ordinary miss, not an error; other failures are reported.
        if (error == std::errc::no_such_file_or_directory) return std::optional<Foundation::Data>();
        return std::unexpected(ImageLoadingError::make(Kind::cannotReadFromFile, error.message()));
    }
    // An expiry equal to the present already counts as expired. The caller gets a miss even if the
    // file cannot be removed.
    if (expiry <= fs::file_time_type::clock::now()) {
        fs::remove(file, error);
        return std::optional<Foundation::Data>();
    }
    auto data = Foundation::Data::contentsOfFile(file);
    if (!data)
        return std::unexpected(ImageLoadingError::make(Kind::cannotReadFromFile, file.filename().string()));
    // Renewal uses the configured lifetime, not the one given to store: with 7 days configured, a
    // read on day 5 moves the expiry to day 12. A failure here is ignored, since the bytes are
    // already read and the old expiry stays.
    if (extending == ExpirationExtending::cacheTime) {
        fs::last_write_time(file, expiryFromNow(config_.expiration), error);
    }
    return std::optional<Foundation::Data>(std::move(*data));
}

// Looks only at the stamp: it reads no bytes, renews nothing and leaves an expired file in place.
// An invalid extension answers false.
bool DiskStorage::isCached(const std::string& key, const std::optional<std::string>& forcedExtension) {
    auto file = cacheFileURL(key, forcedExtension);
    if (!file) return false;
    const std::lock_guard lock(mutex_);
    std::error_code error;
    const auto expiry = fs::last_write_time(*file, error);
    return !error && expiry > fs::file_time_type::clock::now();
}

std::expected<void, ImageLoadingError> DiskStorage::remove(
    const std::string& key, const std::optional<std::string>& forcedExtension) {
    auto file = VT_TRY(cacheFileURL(key, forcedExtension));
    const std::lock_guard lock(mutex_);
    std::error_code error;
    // Removing an absent file sets no error, so removing an unknown key succeeds.
    fs::remove(file, error);
    if (error) return std::unexpected(ImageLoadingError::make(Kind::cannotRemoveFile, error.message()));
    return {};
}

std::expected<void, ImageLoadingError> DiskStorage::removeAll() {
    const std::lock_guard lock(mutex_);
    std::error_code error;
    fs::remove_all(config_.directory, error);
    if (error) return std::unexpected(ImageLoadingError::make(Kind::cannotRemoveFile, error.message()));
    // The folder itself went with its files, so it is made again before the lock is released.
    return prepareDirectory();
}

}  // namespace ImageLoading
