#pragma once

#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/Task.hpp"

#include <deque>
#include <mutex>

// A counting semaphore for tasks: wait() suspends until a permit is free (waiters in arrival
// order); signal() frees one, from any thread. Every wait() is balanced by one signal().
class AsyncSemaphore {
  public:
    explicit AsyncSemaphore(int permits) : permits_(permits) {}
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    Concurrency::Task<void> wait();
    void signal();
    int available() const;

  private:
    mutable std::mutex mutex_;
    int permits_;
    std::deque<Concurrency::UnsafeContinuation<void>> waiters_;
};
