#pragma once

#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/app/Settings/SettingValue.hpp"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

// What the store knows of its lazy readers: that their caches can be emptied (tests).
class LazySettingReaderBase {
  public:
    virtual ~LazySettingReaderBase() = default;
    virtual void resetForTesting() = 0;
};

// A setting read once: the first read takes the store's current value (or the default) and keeps it
// for the process, the default included. The first read may come from several threads at once: one
// of them fills the cache; any later read is one atomic load.
template <class T>
class LazySettingReader final : public LazySettingReaderBase {
  public:
    LazySettingReader(RemoteSettingsManager& manager, std::string key, T defaultValue)
        : manager_(manager), key_(std::move(key)), defaultValue_(std::move(defaultValue)) {
        manager_.registerLazyReader(this);
    }
    ~LazySettingReader() override { manager_.unregisterLazyReader(this); }
    LazySettingReader(const LazySettingReader&) = delete;
    LazySettingReader& operator=(const LazySettingReader&) = delete;

    const T& value() {
        if (ready_.load(std::memory_order_acquire)) return *cache_;
        const std::lock_guard lock(mutex_);
        if (!ready_.load(std::memory_order_relaxed)) {
            const auto values = manager_.abValues();
            const auto found = values->find(key_);
            auto read = SettingValue::lazyRead<T>(found == values->end() ? nullptr : &found->second);
            cache_ = read ? std::move(*read) : defaultValue_;
            ready_.store(true, std::memory_order_release);
        }
        return *cache_;
    }

    const std::string& key() const { return key_; }
    const T& defaultValue() const { return defaultValue_; }

    void resetForTesting() override {
        const std::lock_guard lock(mutex_);
        ready_.store(false, std::memory_order_release);
        cache_.reset();
    }

  private:
    RemoteSettingsManager& manager_;
    std::string key_;
    T defaultValue_;
    std::mutex mutex_;
    std::atomic<bool> ready_{false};
    std::optional<T> cache_;
};
