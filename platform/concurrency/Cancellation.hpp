#pragma once

#include "platform/concurrency/Task.hpp"

#include <expected>
#include <functional>

namespace Concurrency {

// What an operation that ended early because its task was cancelled reports.
struct CancellationError {
    friend bool operator==(CancellationError, CancellationError) = default;
};

// Task.isCancelled: whether the task running on this thread has been cancelled (false outside tasks).
inline bool isCancelled() noexcept {
    const auto* core = detail::TaskCore::current();
    return core && core->isCancelled();
}

// Task.checkCancellation(), without throwing.
inline std::expected<void, CancellationError> checkCancellation() noexcept {
    if (isCancelled()) return std::unexpected(CancellationError{});
    return {};
}

// Whether the calling code runs inside a task.
inline bool isInTask() noexcept { return detail::TaskCore::current() != nullptr; }

// Cancels the task running on this thread (as if its handle's cancel() had been called).
inline void cancelCurrentTask() {
    if (auto* core = detail::TaskCore::current()) core->cancel();
}

// withTaskCancellationHandler(operation:onCancel:). While operation runs, a cancellation of the
// current task calls onCancel at once, on the cancelling thread. When the task is already cancelled,
// onCancel runs at once, before operation starts. After operation ends, onCancel is no longer called.
template <class T>
Task<T> withTaskCancellationHandler(Task<T> operation, std::function<void()> onCancel) {
    auto* core = detail::TaskCore::current();
    const auto id = core ? core->addCancellationHandler(onCancel) : 0;
    if (core && id == 0) onCancel();
    struct Unregister {
        detail::TaskCore* core;
        std::uint64_t id;
        ~Unregister() {
            if (core) core->removeCancellationHandler(id);
        }
    } unregister{core, id};
    co_return co_await std::move(operation);
}

}  // namespace Concurrency
