/*
 * Suspends a task until a timer fires or the task is cancelled, whichever comes first. The timer
 * callback and the cancellation handler share one state, and the first to call end() records the
 * outcome and schedules the resumption. await_resume then drops the handler and turns that outcome
 * into the result.
 */
#include "platform/concurrency/Sleep.hpp"

#include "platform/concurrency/detail/AsioRuntime.hpp"

#include <atomic>

namespace Concurrency {

namespace detail {

struct SleepState {
    std::shared_ptr<TaskCore> task;  // released when the sleep ends
    ExecutorRef executor;
    std::coroutine_handle<> handle;
    std::atomic<bool> ended{false};
    std::atomic<std::uint64_t> timerId{0};
    bool cancelled = false;  // written before the resumption is scheduled
    std::uint64_t handlerId = 0;

    // Exactly one of the timer and the cancellation handler gets here first.
    void end(bool byCancel) {
        if (ended.exchange(true)) return;
        cancelled = byCancel;
        if (byCancel) {
            // Zero means await_suspend has not stored the id yet; its check of ended after the
            // store then cancels the timer.
            if (const auto id = timerId.load()) cancelTimer(id);
        }
        // The task's frame holds the awaiter and so this state; moving the reference out breaks
        // that ownership cycle.
        auto core = std::move(task);
        TaskCore::schedule(core, std::move(executor), handle);
    }
};

}  // namespace detail

bool SleepAwaiter::await_ready() const noexcept { return isCancelled(); }

void SleepAwaiter::await_suspend(std::coroutine_handle<> h) {
    auto state = std::make_shared<detail::SleepState>();
    auto core = detail::currentTaskCore();
    state->task = core;
    state->executor = core->executor();
    state->handle = h;
    state_ = state;
    const std::weak_ptr<detail::SleepState> weak = state;
    state->handlerId = core->addCancellationHandler([weak] {
        if (auto s = weak.lock()) s->end(true);
    });
    // Zero means the cancel came after await_ready: no handler was stored, so the sleep ends here
    // without starting a timer.
    if (state->handlerId == 0) {
        state->end(true);
        return;
    }
    const auto id = detail::startTimer(duration_, [state](bool) { state->end(false); });
    state->timerId.store(id);
    if (state->ended.load()) detail::cancelTimer(id);  // ended by a cancel that came first
}

std::expected<void, CancellationError> SleepAwaiter::await_resume() noexcept {
    if (!state_) return std::unexpected(CancellationError{});  // cancelled before it started
    if (auto* core = detail::TaskCore::current()) core->removeCancellationHandler(state_->handlerId);
    const bool cancelled = state_->cancelled;
    state_.reset();
    if (cancelled) return std::unexpected(CancellationError{});
    return {};
}

}  // namespace Concurrency
