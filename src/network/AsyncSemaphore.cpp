/*
 * Hands out permits to tasks under one mutex, either from the counter or directly from signal() to
 * the oldest waiter.
 */
#include "src/network/AsyncSemaphore.hpp"

Concurrency::Task<void> AsyncSemaphore::wait() {
    {
        const std::lock_guard lock(mutex_);
        if (permits_ > 0) {
            --permits_;
            co_return;
        }
    }
    auto enqueue = [this](Concurrency::UnsafeContinuation<void> continuation) {
        std::unique_lock lock(mutex_);
        // Checked again because signal() may have raised the counter after the first check
        // released the lock; without this the task would queue beside a free permit.
        if (permits_ > 0) {
            --permits_;
            lock.unlock();
            continuation.resume();
            return;
        }
        waiters_.push_back(std::move(continuation));
    };
    co_await Concurrency::withUnsafeContinuation<void>(std::move(enqueue));
}

void AsyncSemaphore::signal() {
    std::unique_lock lock(mutex_);
    if (waiters_.empty()) {
        ++permits_;
        return;
    }
    // The permit passes straight to this waiter and the counter stays at 0, so a newcomer cannot
    // take it first. The lock is released before resuming because the resumed task may call back
    // into the semaphore.
    auto next = std::move(waiters_.front());
    waiters_.pop_front();
    lock.unlock();
    next.resume();
}

int AsyncSemaphore::available() const {
    const std::lock_guard lock(mutex_);
    return permits_;
}
