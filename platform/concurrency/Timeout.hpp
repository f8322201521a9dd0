#pragma once

#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/Task.hpp"

#include <chrono>
#include <expected>

namespace Concurrency {

enum class TimeoutError {
    timedOut,   // the limit passed first
    cancelled,  // the waiting task was cancelled first
};

// Runs operation() as a child task on the current executor, with a time limit. Returns its result
// when it ends first. When the limit passes first, or the waiting task is cancelled first, the child
// is cancelled and the call returns at once with the error; the child then ends on its own and its
// result is dropped (it stops early only if it observes cancellation).
template <class Fn>
auto withTimeout(std::chrono::nanoseconds limit, Fn operation)
    -> Task<std::expected<detail::Stored<detail::TaskResultOf<Fn>>, TimeoutError>> {
    using T = detail::TaskResultOf<Fn>;
    auto* core = detail::TaskCore::current();
    auto child = spawn(core->executor(), std::move(operation));
    TimerToken timer;
    std::uint64_t handlerId = 0;
    const int winner = co_await withUnsafeContinuation<int>([&](UnsafeContinuation<int> c) {
        timer = scheduleAfter(globalExecutor(), limit, [c] { c.resume(1); });
        handlerId = core->addCancellationHandler([c] { c.resume(2); });
        if (handlerId == 0) c.resume(2);
        child.onFinished([c] { c.resume(0); });
    });
    timer.cancel();
    core->removeCancellationHandler(handlerId);
    if (winner == 1) {
        child.cancel();
        co_return std::unexpected(TimeoutError::timedOut);
    }
    if (winner == 2) {
        child.cancel();
        co_return std::unexpected(TimeoutError::cancelled);
    }
    if constexpr (std::is_void_v<T>) {
        child.state()->get();
        co_return std::monostate{};
    } else {
        co_return child.state()->get();
    }
}

}  // namespace Concurrency
