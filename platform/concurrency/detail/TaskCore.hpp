#pragma once
// The run-time state of one spawned task, shared by its handle, its pending resumption and the
// awaitables it waits on. Used by the headers of platform/concurrency; not for direct use.

#include "platform/concurrency/Executor.hpp"

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Concurrency::detail {

// Ownership: the core owns the task's root coroutine frame (and so every frame the task awaits).
// Whoever can resume the task (a timer, a continuation, a stream, an executor queue) holds the core
// strongly; a task that nothing can resume any more is destroyed with its last reference.
//
// Slices: the task runs in slices, one per resumption. Slices of one task never overlap: a
// resumption requested while a slice is still running (for example from a callback that fires
// inside the suspension itself) is posted when that slice ends.
class TaskCore : public std::enable_shared_from_this<TaskCore> {
public:
    explicit TaskCore(ExecutorRef executor) : executor_(std::move(executor)) {}
    virtual ~TaskCore() = default;
    TaskCore(const TaskCore&) = delete;
    TaskCore& operator=(const TaskCore&) = delete;

    bool isCancelled() const noexcept { return cancelled_.load(std::memory_order_acquire); }
    bool isFinished() const noexcept { return finished_.load(std::memory_order_acquire); }

    // Sets the cancelled flag (once) and runs every registered handler on the calling thread.
    void cancel() {
        if (cancelled_.exchange(true, std::memory_order_acq_rel)) return;
        std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers;
        {
            std::lock_guard lock(mutex_);
            handlers.swap(handlers_);
        }
        for (auto& handler : handlers) handler.second();
    }

    // Registers a handler for cancel(). Returns 0, without storing it, when the task is already
    // cancelled; the caller then acts on the cancellation itself.
    std::uint64_t addCancellationHandler(std::function<void()> handler) {
        std::lock_guard lock(mutex_);
        if (isCancelled()) return 0;
        const auto id = ++nextHandlerId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }

    void removeCancellationHandler(std::uint64_t id) {
        if (id == 0) return;
        std::function<void()> removed;  // destroyed outside the lock
        std::lock_guard lock(mutex_);
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == id) {
                removed = std::move(it->second);
                handlers_.erase(it);
                break;
            }
        }
    }

    // The executor the task runs on now; read and changed only by the task itself.
    const ExecutorRef& executor() const noexcept { return executor_; }
    void setExecutor(ExecutorRef executor) { executor_ = std::move(executor); }

    // Resumes h on executor (from any thread), once the current slice, if any, has ended.
    static void schedule(const std::shared_ptr<TaskCore>& self, ExecutorRef executor, std::coroutine_handle<> h) {
        {
            std::lock_guard lock(self->mutex_);
            if (self->running_) {
                self->pendingExecutor_ = std::move(executor);
                self->pending_ = h;
                return;
            }
        }
        post(self, executor, h);
    }

    // Called by the root frame's final suspension, inside the last slice.
    void markRootDone() noexcept { rootDone_ = true; }

    // The task that runs on this thread now, or null.
    static TaskCore* current() noexcept { return currentSlot(); }

    // The trampoline of a slice: an awaited Task and a finished Task name the frame to run next here
    // instead of resuming it from inside their await_suspend, so a long chain of awaits that complete
    // at once keeps a flat stack (GCC does not always turn symmetric transfer into a tail call).
    static void runNext(std::coroutine_handle<> h) noexcept { nextSlot() = h; }

protected:
    // The root frame has finished: take its result out of it and destroy it (on the task's thread,
    // inside no slice of its own).
    virtual void finishRoot() = 0;

    // Called after finishRoot(), with finished_ already set: wake whoever waits.
    void notifyFinished() {
        std::vector<std::function<void()>> callbacks;
        {
            std::lock_guard lock(mutex_);
            callbacks.swap(finishCallbacks_);
        }
        for (auto& callback : callbacks) callback();
    }

public:
    // Runs callback once the task has finished (at once, on the calling thread, when it has).
    void onFinished(std::function<void()> callback) {
        {
            std::lock_guard lock(mutex_);
            if (!isFinished()) {
                finishCallbacks_.push_back(std::move(callback));
                return;
            }
        }
        callback();
    }

private:
    static TaskCore*& currentSlot() noexcept {
        static thread_local TaskCore* slot = nullptr;
        return slot;
    }
    static std::coroutine_handle<>& nextSlot() noexcept {
        static thread_local std::coroutine_handle<> slot;
        return slot;
    }

    static void post(const std::shared_ptr<TaskCore>& self, const ExecutorRef& executor, std::coroutine_handle<> h) {
        executor->post([self, h] { self->runSlice(h); });
    }

    void runSlice(std::coroutine_handle<> h) {
        {
            std::lock_guard lock(mutex_);
            running_ = true;
        }
        TaskCore*& slot = currentSlot();
        TaskCore* const outer = slot;
        std::coroutine_handle<>& next = nextSlot();
        const std::coroutine_handle<> outerNext = std::exchange(next, nullptr);
        slot = this;
        next = h;
        while (next) std::exchange(next, nullptr).resume();
        slot = outer;
        next = outerNext;
        if (rootDone_ && !isFinished()) {
            finishRoot();
            {
                std::lock_guard lock(mutex_);
                finished_.store(true, std::memory_order_release);
            }
            notifyFinished();
        }
        ExecutorRef pendingExecutor;
        std::coroutine_handle<> pending;
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            pending = std::exchange(pending_, nullptr);
            pendingExecutor = std::move(pendingExecutor_);
        }
        if (pending) post(shared_from_this(), pendingExecutor, pending);
    }

    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    bool rootDone_ = false;
    ExecutorRef executor_;

    mutable std::mutex mutex_;
    std::uint64_t nextHandlerId_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers_;
    std::vector<std::function<void()>> finishCallbacks_;
    bool running_ = false;
    std::coroutine_handle<> pending_;
    ExecutorRef pendingExecutor_;
};

// The task of the calling thread, kept alive; null outside tasks.
inline std::shared_ptr<TaskCore> currentTaskCore() {
    TaskCore* core = TaskCore::current();
    return core ? core->shared_from_this() : nullptr;
}

}  // namespace Concurrency::detail
