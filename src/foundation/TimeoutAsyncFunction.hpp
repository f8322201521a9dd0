#pragma once

#include "platform/concurrency/CheckedContinuation.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "src/foundation/AsyncFunction.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// Puts a time limit on an operation. exec(input) starts a work task and a timer task on
// the shared pool and returns the result of whichever ends first: raw's success, internalError with
// raw's failure, or timeout. The loser is cancelled and runs to its end; its result is dropped (the
// wrapped operation stops early only if it observes cancellation).
template <AsyncFunction Raw>
struct TimeoutAsyncFunction {
    using Input = typename Raw::Input;
    using Output = typename Raw::Output;

    struct ErrorType {
        enum class Kind { internalError, timeout };
        Kind kind = Kind::timeout;
        std::optional<typename Raw::Failure> internal;  // set for internalError

        static ErrorType internalError(typename Raw::Failure failure) {
            return ErrorType{Kind::internalError, std::move(failure)};
        }
        static ErrorType timeout() { return ErrorType{Kind::timeout, std::nullopt}; }
        bool isTimeout() const { return kind == Kind::timeout; }
    };
    using Failure = ErrorType;
    using Result = std::expected<Output, Failure>;

    TimeoutAsyncFunction(Raw raw, std::uint64_t timeout) : raw(std::move(raw)), timeout(timeout) {}

    // Not a coroutine itself: the task it returns starts later, when this wrapper may be gone, so the
    // operation and the limit are copied now.
    Concurrency::Task<Result> exec(Input input) const { return run(raw, timeout, std::move(input)); }

    Raw raw;
    std::uint64_t timeout;

private:
    struct Race;

    static Concurrency::Task<Result> run(Raw op, std::uint64_t limit, Input input) {
        // The race is set up by a plain function: GCC 12 miscompiles capturing lambdas written
        // inside a co_await expression.
        auto awaiter = startRace(std::move(op), limit, std::move(input));
        co_return co_await std::move(awaiter);
    }

    static auto startRace(Raw op, std::uint64_t limit, Input input) {
        auto race = std::make_shared<Race>();
        return Concurrency::withCheckedContinuation<Result>(
            "exec(input:)",
            [race, op = std::move(op), limit, input = std::move(input)](Concurrency::CheckedContinuation<Result> c) mutable {
                race->continuation.emplace(std::move(c));
                race->setWork(Concurrency::spawnDetached(
                    [race, op = std::move(op), input = std::move(input)]() -> Concurrency::Task<void> {
                        auto result = co_await op.exec(input);
                        // Resume before cancelling the timer: the cancelled timer wakes at once on
                        // another thread and must find the race decided (cancelling first would
                        // let a cancelled timer claim a timeout it never reached).
                        if (result) {
                            race->resumeOnce(Result(std::move(*result)));
                        } else {
                            race->resumeOnce(std::unexpected(ErrorType::internalError(std::move(result.error()))));
                        }
                        race->cancelTimer();
                    }));
                race->setTimer(Concurrency::spawnDetached([race, limit]() -> Concurrency::Task<void> {
                    (void)co_await Concurrency::sleepNanoseconds(limit);
                    race->resumeOnce(std::unexpected(ErrorType::timeout()));
                    race->cancelWork();
                }));
            });
    }

    // The race state of one call: the lock guards resumed, the continuation and both task slots.
    struct Race {
        std::mutex mutex;
        bool resumed = false;
        std::optional<Concurrency::CheckedContinuation<Result>> continuation;
        std::optional<Concurrency::TaskHandle<void>> workTask;
        std::optional<Concurrency::TaskHandle<void>> timerTask;

        void resumeOnce(Result result) {
            std::optional<Concurrency::CheckedContinuation<Result>> c;
            {
                std::lock_guard lock(mutex);
                if (resumed) return;
                resumed = true;
                c = std::move(continuation);
                continuation.reset();
            }
            c->resume(std::move(result));
        }
        void setWork(Concurrency::TaskHandle<void> h) {
            std::lock_guard lock(mutex);
            workTask = std::move(h);
        }
        void setTimer(Concurrency::TaskHandle<void> h) {
            std::lock_guard lock(mutex);
            timerTask = std::move(h);
        }
        void cancelTimer() {
            std::optional<Concurrency::TaskHandle<void>> t;
            {
                std::lock_guard lock(mutex);
                t = std::move(timerTask);
                timerTask.reset();
            }
            if (t) t->cancel();
        }
        void cancelWork() {
            std::optional<Concurrency::TaskHandle<void>> w;
            {
                std::lock_guard lock(mutex);
                w = std::move(workTask);
                workTask.reset();
            }
            if (w) w->cancel();
        }
    };
};
