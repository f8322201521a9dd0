/*
 * A map of images under one mutex, each entry carrying the time point at which it dies. Storing
 * sweeps out the dead entries, and reading drops a dead entry it meets or pushes a live one's
 * expiry forward. An entry is already dead at the exact instant of its expiry.
 */
#include "platform/imageloading/MemoryStorage.hpp"

#include <iterator>

namespace ImageLoading {

MemoryStorage::MemoryStorage() : MemoryStorage(Config{}) {}

void MemoryStorage::store(UIKit::UIImagePtr image, const std::string& key,
                          std::optional<StorageExpiration> expiration) {
    const auto lifetime = expiration.value_or(config_.expiration);
    // A null image also leaves an earlier entry under the key untouched.
    if (!image || lifetime.isExpired()) return;
    const auto now = this->now();
    const std::lock_guard lock(mutex_);
    // Entries are swept as new ones come, so the storage never holds many dead images.
    removeExpiredLocked(now);
    entries_.insert_or_assign(key, Entry{std::move(image), now + lifetime.lifetime()});
}

UIKit::UIImagePtr MemoryStorage::value(const std::string& key) {
    const auto now = this->now();
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    if (found->second.expiry <= now) {
        entries_.erase(found);
        return nullptr;
    }
    // The lifetime given to store is not kept, so a read can lengthen or shorten it: with the
    // default 300 seconds, an entry stored for 10 and read after 5 now expires at 305.
    found->second.expiry = now + config_.expiration.lifetime();
    return found->second.image;
}

// Only looks: unlike value, it neither renews the entry nor erases an expired one.
bool MemoryStorage::isCached(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    return found != entries_.end() && found->second.expiry > now();
}

void MemoryStorage::remove(const std::string& key) {
    const std::lock_guard lock(mutex_);
    entries_.erase(key);
}

void MemoryStorage::removeAll() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

void MemoryStorage::removeExpired() {
    const std::lock_guard lock(mutex_);
    removeExpiredLocked(now());
}

// The caller must hold the mutex, which is not recursive and so cannot be locked again here.
void MemoryStorage::removeExpiredLocked(Clock::time_point now) {
    std::erase_if(entries_, [now](const auto& entry) { return entry.second.expiry <= now; });
}

}  // namespace ImageLoading
