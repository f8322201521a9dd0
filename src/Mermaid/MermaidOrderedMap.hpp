#pragma once

#include <algorithm>
#include <list>
#include <optional>
#include <utility>

// A small map that keeps insertion order, oldest first; the newest entry is the last. Linear
// lookups: the task pool's levels hold a handful of entries.
template <class Key, class Value>
class MermaidOrderedMap {
  public:
    using Entry = std::pair<Key, Value>;

    Value* find(const Key& key) {
        const auto it = position(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    const Value* find(const Key& key) const {
        const auto it =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        return it == entries_.end() ? nullptr : &it->second;
    }
    // Removes the entry and gives its value.
    std::optional<Value> take(const Key& key) {
        const auto it = position(key);
        if (it == entries_.end()) return std::nullopt;
        auto value = std::move(it->second);
        entries_.erase(it);
        return value;
    }
    void erase(const Key& key) {
        const auto it = position(key);
        if (it != entries_.end()) entries_.erase(it);
    }
    // Appends at the newest position (the key must not be present).
    void insertNewest(Key key, Value value) { entries_.emplace_back(std::move(key), std::move(value)); }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    // Oldest first; iterate in reverse for newest first.
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto rbegin() { return entries_.rbegin(); }
    auto rend() { return entries_.rend(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    typename std::list<Entry>::iterator position(const Key& key) {
        return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    }
    std::list<Entry> entries_;
};
