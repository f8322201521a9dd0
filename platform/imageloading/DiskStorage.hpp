#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/imageloading/ImageLoadingError.hpp"
#include "platform/imageloading/StorageExpiration.hpp"

#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace ImageLoading {

// Raw bytes in files of one folder, by cache key. A file's name is the SHA-256 of its key (plus a
// forced extension), so no key reaches outside the folder; its modification time is its expiry.
// Safe from any thread; each call is synchronous.
class DiskStorage {
  public:
    struct Config {
        std::filesystem::path directory;
        StorageExpiration expiration = StorageExpiration::days(7);
    };
    // What a read does to the entry's expiry.
    enum class ExpirationExtending { none, cacheTime };

    explicit DiskStorage(Config config) : config_(std::move(config)) {}

    const Config& config() const { return config_; }
    const std::filesystem::path& directoryURL() const { return config_.directory; }

    // Replaces the entry. With an expired expiration nothing is written (an earlier entry stays).
    std::expected<void, ImageLoadingError> store(
        const Foundation::Data& data, const std::string& key,
        const std::optional<std::string>& forcedExtension = std::nullopt,
        std::optional<StorageExpiration> expiration = std::nullopt);
    // The bytes, or nothing when there is no entry or it has expired (an expired file is removed).
    // By default a read renews the entry by the configured lifetime, as an access does.
    std::expected<std::optional<Foundation::Data>, ImageLoadingError> value(
        const std::string& key, const std::optional<std::string>& forcedExtension = std::nullopt,
        ExpirationExtending extending = ExpirationExtending::cacheTime);
    bool isCached(const std::string& key, const std::optional<std::string>& forcedExtension = std::nullopt);
    std::expected<void, ImageLoadingError> remove(
        const std::string& key, const std::optional<std::string>& forcedExtension = std::nullopt);
    std::expected<void, ImageLoadingError> removeAll();

    // The file of a key: always directly inside the folder. Fails only for an extension that is not
    // one to sixteen letters and digits.
    std::expected<std::filesystem::path, ImageLoadingError> cacheFileURL(
        const std::string& key, const std::optional<std::string>& forcedExtension = std::nullopt) const;

  private:
    std::expected<void, ImageLoadingError> prepareDirectory() const;

    Config config_;
    std::mutex mutex_;
};

}  // namespace ImageLoading
