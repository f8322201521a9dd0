#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/NSCache.hpp"

// A typed, cost-bounded cache over the platform cache, which decides what to evict and when.
// Single operations are thread-safe.
template <class K, class V, class Hash = std::hash<K>>
class VTCache {
public:
    using UsageBlock = std::function<std::int64_t(const V&)>;

    // Keys compare and hash by the wrapped key, so any two equal keys address one entry.
    struct Key {
        K k;
        friend bool operator==(const Key& a, const Key& b) { return a.k == b.k; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return Hash{}(key.k); }
    };
    struct Value {
        V v;
    };

    VTCache(std::int64_t totalCostLimit, UsageBlock usageBlock) : usageBlock_(std::move(usageBlock)) {
        cache_.setTotalCostLimit(static_cast<std::size_t>(totalCostLimit > 0 ? totalCostLimit : 0));
    }
    VTCache(const VTCache&) = delete;
    VTCache& operator=(const VTCache&) = delete;

    std::optional<V> get(const K& key) {
        const auto value = cache_.object(Key{key});
        if (!value) return std::nullopt;
        return value->v;
    }

    // Replaces any entry under an equal key.
    void set(const K& key, V value) {
        const auto cost = usageBlock_(value);
        cache_.setObject(std::make_shared<Value>(Value{std::move(value)}), Key{key},
                         static_cast<std::size_t>(cost > 0 ? cost : 0));
    }

    // A counter kept with the cache; the cache itself never changes it.
    int count = 0;

private:
    UsageBlock usageBlock_;
    Foundation::NSCache<Key, Value, KeyHash> cache_;
};
