/*
 * Passes paths from a source to a handler in two hops: the source's thread stores the path, then a
 * task on the queue calls the handler. Both hops hold the shared State weakly and check the
 * cancelled flag, so work left over after the monitor is gone does nothing. Cancelling is final,
 * as nothing clears the flag.
 */
#include "platform/net/NWPathMonitor.hpp"

#include <atomic>
#include <mutex>

namespace Net {

struct NWPathMonitor::State {
    mutable std::mutex mutex;
    NWPath current;
    UpdateHandler handler;
    std::atomic<bool> cancelled{false};
};

NWPathMonitor::NWPathMonitor(PathSourceRef source) : source_(std::move(source)), state_(std::make_shared<State>()) {}

NWPathMonitor::~NWPathMonitor() { cancel(); }

void NWPathMonitor::setPathUpdateHandler(UpdateHandler handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

void NWPathMonitor::start(Concurrency::ExecutorRef queue) {
    std::weak_ptr<State> weak = state_;
    source_->start([weak, queue = std::move(queue)](const NWPath& path) {
        auto state = weak.lock();
        if (!state || state->cancelled) return;
        {
            std::lock_guard lock(state->mutex);
            state->current = path;
        }
        // The path travels with the task, so currentPath() may already be newer than what the
        // handler receives.
        queue->post([weak, path] {
            auto state = weak.lock();
            if (!state || state->cancelled) return;
            UpdateHandler handler;
            {
                std::lock_guard lock(state->mutex);
                handler = state->handler;
            }
            // Called on a copy and without the lock, so the handler may itself call currentPath()
            // or setPathUpdateHandler().
            if (handler) handler(path);
        });
    });
}

void NWPathMonitor::cancel() {
    // The exchange lets only the first call stop the source; the destructor often comes second.
    if (state_->cancelled.exchange(true)) return;
    source_->stop();
}

NWPath NWPathMonitor::currentPath() const {
    std::lock_guard lock(state_->mutex);
    return state_->current;
}

}  // namespace Net
