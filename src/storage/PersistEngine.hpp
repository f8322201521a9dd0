#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/concurrency/Executor.hpp"

// What a persisted value needs of a store: the bytes under a key, and keeping or clearing them.
// Synchronous and without errors: a store that failed gives nothing and keeps nothing.
class PersistEngine {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~PersistEngine() = default;
    virtual std::optional<Bytes> data(std::string_view key) const = 0;
    virtual void set(std::string_view key, std::span<const std::uint8_t> data) = 0;
    virtual void remove(std::string_view key) = 0;
};

// The background queue on which persisted values are encoded and written: serial, so that the
// writes of one key land in the order the values were set.
const Concurrency::ExecutorRef& persistWriteQueue();
