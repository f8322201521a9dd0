#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/storage/KeyValueStore.hpp"
#include "src/storage/KVCoding.hpp"

// One typed value under one key of a key-value store, read and written synchronously on the caller's
// thread. The stored data is decoded at most once: after a read or a write the value comes from the
// cache, so a change that another wrapper makes under the same key is not seen. Holds no lock: use
// each wrapper from one thread at a time.
template <class T>
class MMKVWrapper {
public:
    // Without a store (it failed to open) the value reads its default and writes are dropped.
    MMKVWrapper(std::shared_ptr<Storage::KeyValueStore> kv, std::string key, T defaultValue,
                KVCoding::Codec<T> codec = KVCoding::jsonCodec<T>())
        : defaultValue_(std::move(defaultValue)), kv_(std::move(kv)), key_(std::move(key)), codec_(std::move(codec)) {}

    const std::string& key() const { return key_; }

    // The cached value; else the stored one, or the default when nothing usable is stored.
    T wrappedValue() {
        if (cache_) return *cache_;
        std::optional<T> stored;
        if (kv_) {
            if (auto data = kv_->get(key_); data && *data) stored = codec_.decode(**data);
        }
        cache_ = stored ? std::move(*stored) : defaultValue_;
        return *cache_;
    }

    // Stores the value's encoding, waiting until it has landed, and caches it. Without a store nothing is
    // written. When the value cannot be encoded the old data is removed, so a later read (in this launch or
    // the next) finds the default rather than the value this write was meant to replace.
    void setWrappedValue(const T& value) {
        if (!kv_) {
            cache_.reset();
            return;
        }
        auto data = codec_.encode(value);
        if (!data) {
            (void)kv_->remove(key_);
            cache_.reset();
            return;
        }
        (void)kv_->set(key_, *data);  // waits until it has landed; the store's success flag is ignored
        cache_ = value;
    }

    MMKVWrapper& operator=(const T& value) {
        setWrappedValue(value);
        return *this;
    }

private:
    std::optional<T> cache_;
    T defaultValue_;
    std::shared_ptr<Storage::KeyValueStore> kv_;
    std::string key_;
    KVCoding::Codec<T> codec_;
};
