#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace Concurrency {

// A unit of work handed to an executor.
using Job = std::move_only_function<void()>;

// Where work runs: the main actor's loop, the shared background pool, or a serial executor (strand)
// of one actor. Posting is safe from any thread; jobs posted to one serial executor run one at a time,
// in posting order.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void post(Job job) = 0;
    // True when the calling thread is running a job of this executor now (for the main actor: the
    // calling thread is the main thread).
    virtual bool isCurrent() const = 0;
    // A short name for diagnostics ("main", "global", "DBActor", ...).
    virtual const char* name() const = 0;
};

using ExecutorRef = std::shared_ptr<Executor>;

// The shared concurrent pool that background tasks and every actor's strand run on.
const ExecutorRef& globalExecutor();

// A new serial executor (strand) on the shared pool: the executor of one actor instance.
ExecutorRef makeSerialExecutor(const char* name = "actor");

// A job that runs after a delay unless cancelled first. Cancelling is safe from any thread; a job
// that has not started when cancel() returns never runs.
class TimerToken {
public:
    TimerToken() = default;
    void cancel() const;
    bool isCancelled() const;

    struct State;
    explicit TimerToken(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

// Posts job to executor once delay has passed (the counterpart of asyncAfter).
TimerToken scheduleAfter(const ExecutorRef& executor, std::chrono::nanoseconds delay, Job job);

}  // namespace Concurrency
