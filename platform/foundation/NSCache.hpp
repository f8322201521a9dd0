#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/NotificationCenter.hpp"

namespace Foundation {

// A thread-safe cache bounded by a total cost. It may drop entries whenever it likes: when the
// total cost passes the limit it drops the least recently used ones, and on a memory warning it
// drops everything. Callers must be ready for any entry to be gone. A limit of 0 means no limit.
template <class Key, class Value, class Hash = std::hash<Key>>
class NSCache {
public:
    NSCache() {
        memoryWarning_ = NotificationCenter::defaultCenter().observe(
            applicationDidReceiveMemoryWarningNotification, nullptr, [this](const Notification&) { removeAllObjects(); });
    }
    NSCache(const NSCache&) = delete;
    NSCache& operator=(const NSCache&) = delete;

    std::size_t totalCostLimit() const {
        std::lock_guard lock(mutex_);
        return totalCostLimit_;
    }
    void setTotalCostLimit(std::size_t limit) {
        std::lock_guard lock(mutex_);
        totalCostLimit_ = limit;
        evictLocked();
    }

    std::shared_ptr<Value> object(const Key& key) {
        std::lock_guard lock(mutex_);
        const auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.end(), entries_, it->second);
        return it->second->value;
    }

    void setObject(std::shared_ptr<Value> value, const Key& key, std::size_t cost = 0) {
        std::lock_guard lock(mutex_);
        removeLocked(key);
        entries_.push_back(Entry{key, std::move(value), cost});
        index_.emplace(key, std::prev(entries_.end()));
        totalCost_ += cost;
        evictLocked();
    }

    void removeObject(const Key& key) {
        std::lock_guard lock(mutex_);
        removeLocked(key);
    }

    void removeAllObjects() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        index_.clear();
        totalCost_ = 0;
    }

private:
    struct Entry {
        Key key;
        std::shared_ptr<Value> value;
        std::size_t cost;
    };

    void removeLocked(const Key& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return;
        totalCost_ -= it->second->cost;
        entries_.erase(it->second);
        index_.erase(it);
    }

    void evictLocked() {
        while (totalCostLimit_ > 0 && totalCost_ > totalCostLimit_ && !entries_.empty()) {
            const auto& oldest = entries_.front();
            totalCost_ -= oldest.cost;
            index_.erase(oldest.key);
            entries_.pop_front();
        }
    }

    mutable std::mutex mutex_;
    std::list<Entry> entries_;  // least recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
    std::size_t totalCost_ = 0;
    std::size_t totalCostLimit_ = 0;
    NotificationCenter::Observation memoryWarning_;  // last: it goes first on destruction
};

}  // namespace Foundation
