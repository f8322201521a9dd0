#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/foundation/NotificationCenter.hpp"

// A cache bounded by the summed cost of its values. It evicts the least recently used entries
// first, and empties itself on a memory warning. It takes no lock: its owner serialises access
// (in practice, the main thread, where memory warnings are posted too).
template <class Key, class Value, class Hash = std::hash<Key>>
class LRUCache {
public:
    using UsageBlock = std::function<std::int64_t(const Value&)>;
    using Entry = std::pair<Key, Value>;

    LRUCache(std::int64_t maxUsage, UsageBlock usageBlock)
        : maxUsage_(maxUsage), usageBlock_(std::move(usageBlock)) {
        // The subscription is owned by the cache and ends with it, so it never outlives `this`.
        memListener_ = Foundation::NotificationCenter::defaultCenter().observe(
            Foundation::applicationDidReceiveMemoryWarningNotification, nullptr,
            [this](const Foundation::Notification&) { removeAll(); });
    }
    virtual ~LRUCache() = default;
    LRUCache(const LRUCache&) = delete;
    LRUCache& operator=(const LRUCache&) = delete;

    // A hit counts as a use: the entry becomes the most recent.
    std::optional<Value> get(const Key& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        cache_.splice(cache_.end(), cache_, it->second);
        return it->second->second;
    }

    // Stores the value as the most recent entry and evicts down to the bound; nullopt removes the entry.
    void set(const Key& key, std::optional<Value> value) {
        if (const auto it = index_.find(key); it != index_.end()) {
            usage_ -= usageBlock_(it->second->second);
            cache_.erase(it->second);
            index_.erase(it);
        }
        if (!value) return;
        usage_ += usageBlock_(*value);
        cache_.emplace_back(key, std::move(*value));
        index_.emplace(key, std::prev(cache_.end()));
        while (usage_ > maxUsage_ && !cache_.empty()) {
            usage_ -= usageBlock_(cache_.front().second);
            index_.erase(cache_.front().first);
            cache_.pop_front();
        }
    }

    std::int64_t usage() const { return usage_; }
    std::int64_t maxUsage() const { return maxUsage_; }
    std::size_t count() const { return cache_.size(); }

    // Iterates from least to most recently used; iterating is not a use.
    auto begin() const { return cache_.cbegin(); }
    auto end() const { return cache_.cend(); }

private:
    void removeAll() {
        cache_.clear();
        index_.clear();
        usage_ = 0;
    }

    std::list<Entry> cache_;  // least recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
    std::int64_t usage_ = 0;
    const std::int64_t maxUsage_;
    const UsageBlock usageBlock_;
    Foundation::NotificationCenter::Observation memListener_;  // last: it goes first on destruction
};
