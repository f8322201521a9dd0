/*
 * Remembers the last pushed path and the current handler under one mutex, so that either may come
 * first.
 */
#include "platform/net/ScriptedPathSource.hpp"

namespace Net {

void ScriptedPathSource::start(Handler onPath) {
    std::unique_lock lock(mutex_);
    handler_ = std::move(onPath);
    if (current_) {
        auto handler = handler_;
        auto path = *current_;
        // The handler runs unlocked, on copies: std::mutex is not recursive, and the handler may
        // call stop() or push().
        lock.unlock();
        handler(path);
    }
}

void ScriptedPathSource::stop() {
    std::lock_guard lock(mutex_);
    handler_ = nullptr;
}

void ScriptedPathSource::push(const NWPath& path) {
    std::unique_lock lock(mutex_);
    current_ = path;
    auto handler = handler_;
    lock.unlock();
    if (handler) handler(path);
}

bool ScriptedPathSource::isStarted() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(handler_);
}

}  // namespace Net
