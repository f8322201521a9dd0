#pragma once

#include "platform/concurrency/Cancellation.hpp"

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <expected>
#include <memory>

namespace Concurrency {

namespace detail {
struct SleepState;
}

// Task.sleep(nanoseconds:): `co_await Concurrency::sleep(1s)`. Ends early, with CancellationError,
// when the task is (or gets) cancelled; the task then resumes at once on its executor.
class SleepAwaiter {
public:
    explicit SleepAwaiter(std::chrono::nanoseconds duration) : duration_(duration) {}
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h);
    std::expected<void, CancellationError> await_resume() noexcept;

private:
    std::chrono::nanoseconds duration_;
    std::shared_ptr<detail::SleepState> state_;
};

inline SleepAwaiter sleep(std::chrono::nanoseconds duration) { return SleepAwaiter(duration); }
inline SleepAwaiter sleepNanoseconds(std::uint64_t nanoseconds) {
    return SleepAwaiter(std::chrono::nanoseconds(static_cast<std::int64_t>(
        std::min<std::uint64_t>(nanoseconds, static_cast<std::uint64_t>(INT64_MAX)))));
}

// A length in nanoseconds given as a floating-point number, made a duration without leaving its
// range: NaN and negative lengths give zero, lengths past the range the longest duration (a sleep
// that only a cancellation ends).
inline std::chrono::nanoseconds clampedNanoseconds(double nanoseconds) noexcept {
    if (!(nanoseconds > 0)) return std::chrono::nanoseconds(0);
    // 2^63, the first value that no longer fits (INT64_MAX itself rounds up to it as a double).
    if (nanoseconds >= 9223372036854775808.0) return std::chrono::nanoseconds::max();
    return std::chrono::nanoseconds(static_cast<std::int64_t>(nanoseconds));
}

// Task.yield(): lets other jobs of the executor run before the task goes on.
struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        auto core = detail::currentTaskCore();
        detail::TaskCore::schedule(core, core->executor(), h);
    }
    void await_resume() const noexcept {}
};
inline YieldAwaiter yield() { return {}; }

}  // namespace Concurrency
