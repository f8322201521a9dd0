#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "src/storage/PersistEngine.hpp"

// Waits until every job queued so far on the persisted values' write queue has run, then until the
// store has landed what they wrote.
inline void drainPersistWrites(Storage::KeyValueStore* store = nullptr) {
    std::promise<void> done;
    persistWriteQueue()->post([&done] { done.set_value(); });
    done.get_future().wait();
    if (store) store->flush();
}

inline std::optional<std::string> storedText(const Storage::KeyValueStore& store, std::string_view key) {
    auto data = store.get(key);
    if (!data || !*data) return std::nullopt;
    return std::string((*data)->begin(), (*data)->end());
}

inline void storeText(Storage::KeyValueStore& store, std::string_view key, std::string_view text) {
    (void)store.set(key, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Runs a task to its end on the main loop and gives its value.
template <class T>
T runTask(Concurrency::Task<T> task) {
    auto handle = Concurrency::spawnOnMainActor([t = std::move(task)]() mutable { return std::move(t); });
    Concurrency::runUntilFinished(handle, std::chrono::seconds(20));
    if constexpr (!std::is_void_v<T>) return *handle.result();
}
