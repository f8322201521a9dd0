#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <utility>

// A value guarded by a lock; usable from any thread. The lock is not recursive: the
// closure given to withLock must not touch the same LockedVariable again.
template <class T>
class LockedVariable {
public:
    explicit LockedVariable(T value) : value_(std::move(value)) {}

    T value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void setValue(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

    // Runs fn(value&) under the lock, for in-place modification.
    template <class Fn>
    void withLock(Fn&& fn) {
        std::lock_guard lock(mutex_);
        std::forward<Fn>(fn)(value_);
    }

    // The held value's textual description, read under the lock.
    std::string description() const
        requires requires(std::ostream& os, const T& v) { os << v; }
    {
        std::ostringstream out;
        std::lock_guard lock(mutex_);
        out << value_;
        return out.str();
    }
    std::string debugDescription() const
        requires requires(std::ostream& os, const T& v) { os << v; }
    {
        return description();
    }

private:
    mutable std::mutex mutex_;
    T value_;
};
