#pragma once

#include "platform/imageloading/StorageExpiration.hpp"
#include "platform/uikit/UIImage.hpp"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace ImageLoading {

// Decoded images in memory by cache key, each until its expiry. Safe from any thread.
class MemoryStorage {
  public:
    using Clock = std::chrono::steady_clock;

    struct Config {
        StorageExpiration expiration = StorageExpiration::seconds(300);
        // The clock expiries are measured on; the steady clock unless a test sets its own.
        std::function<Clock::time_point()> now;
    };

    MemoryStorage();
    explicit MemoryStorage(Config config) : config_(config) {}

    const Config& config() const { return config_; }

    // With an expired expiration nothing is kept (and an earlier entry under the key stays).
    void store(UIKit::UIImagePtr image, const std::string& key,
               std::optional<StorageExpiration> expiration = std::nullopt);
    // The image while it has not expired; a read renews the entry by the configured lifetime.
    UIKit::UIImagePtr value(const std::string& key);
    bool isCached(const std::string& key) const;
    void remove(const std::string& key);
    void removeAll();
    void removeExpired();

  private:
    struct Entry {
        UIKit::UIImagePtr image;
        Clock::time_point expiry;
    };

    void removeExpiredLocked(Clock::time_point now);
    Clock::time_point now() const { return config_.now ? config_.now() : Clock::now(); }

    Config config_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace ImageLoading
