#pragma once

#include "platform/concurrency/Hop.hpp"

namespace Concurrency {

// The isolation of one actor instance: a serial executor (strand) on the shared pool. Work of one
// actor never runs concurrently and runs in the order it was submitted. Derive from it (or hold one)
// and write isolated methods as
//     Task<int> count() { return isolated(countImpl()); }
// so that callers on any executor can `co_await actor.count()` and come back to their own executor.
class Actor {
public:
    explicit Actor(const char* name = "actor") : executor_(makeSerialExecutor(name)) {}
    virtual ~Actor() = default;

    const ExecutorRef& executor() const noexcept { return executor_; }
    // True while the calling thread runs a job of this actor.
    bool isIsolated() const { return executor_->isCurrent(); }

    template <class T>
    Task<T> isolated(Task<T> operation) const {
        return runOn(executor_, std::move(operation));
    }
    // Runs job on the actor without waiting (from any thread).
    void post(Job job) const { executor_->post(std::move(job)); }

private:
    ExecutorRef executor_;
};

}  // namespace Concurrency
