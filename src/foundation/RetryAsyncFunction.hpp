#pragma once

#include "platform/concurrency/Sleep.hpp"
#include "src/foundation/AsyncFunction.hpp"
#include "src/foundation/RetryStrategy.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

// Repeats a failing operation and returns its last result: raw runs at most
// maxRetryCount + 1 times, with a pause before each retry. A cancelled pause ends at once and is
// ignored, so a cancelled loop makes its remaining runs without pauses.
// Copies share nothing mutable, so a value type serves.
template <AsyncFunction Raw>
class RetryAsyncFunction {
public:
    using Input = typename Raw::Input;
    using Output = typename Raw::Output;
    using Failure = typename Raw::Failure;
    using Result = std::expected<Output, Failure>;

    RetryAsyncFunction(Raw raw, RetryStrategy retryStrategy = {}) : raw(std::move(raw)), retryStrategy(retryStrategy) {}

    // Not a coroutine itself: the call takes its own copies now, as the task it returns starts later,
    // when this wrapper may be gone.
    Concurrency::Task<Result> exec(Input input) const { return run(raw, retryStrategy, std::move(input)); }

    Raw raw;
    RetryStrategy retryStrategy;

private:
    static Concurrency::Task<Result> run(const Raw op, const RetryStrategy strategy, Input input) {
        std::int64_t remaining = std::max<std::int64_t>(0, strategy.maxRetryCount);
        double pause = strategy.firstSleepNanoSeconds;
        for (;;) {
            Result result = co_await op.exec(input);
            if (result.has_value() || remaining == 0) co_return result;
            (void)co_await Concurrency::sleep(Concurrency::clampedNanoseconds(pause));
            --remaining;
            pause *= strategy.sleepTimeRate;
        }
    }
};
