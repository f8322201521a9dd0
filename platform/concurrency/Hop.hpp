#pragma once

#include "platform/concurrency/Task.hpp"

#include <exception>

namespace Concurrency {

// `co_await resumeOn(executor)`: the task goes on on executor (at once when it already runs there).
// Later sleeps and waits of the task resume there too.
struct ResumeOnAwaiter {
    ExecutorRef executor;
    bool await_ready() const noexcept {
        const auto* core = detail::TaskCore::current();
        return core && core->executor() == executor && executor->isCurrent();
    }
    void await_suspend(std::coroutine_handle<> h) const {
        auto core = detail::currentTaskCore();
        core->setExecutor(executor);
        detail::TaskCore::schedule(core, executor, h);
    }
    void await_resume() const noexcept {}
};

inline ResumeOnAwaiter resumeOn(ExecutorRef executor) { return ResumeOnAwaiter{std::move(executor)}; }
inline ResumeOnAwaiter resumeOnMainActor() { return ResumeOnAwaiter{MainActor::executor()}; }

// `co_await runOn(actor.executor(), work())`: calls an actor-isolated async function from elsewhere:
// hops to executor, runs operation there, and hops back to the caller's executor before returning
// (also when operation throws).
template <class T>
Task<T> runOn(ExecutorRef executor, Task<T> operation) {
    const ExecutorRef back = detail::TaskCore::current()->executor();
    co_await resumeOn(executor);
    std::exception_ptr error;
    std::optional<detail::Stored<T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(operation);
            result.emplace();
        } else {
            result.emplace(co_await std::move(operation));
        }
    } catch (...) {
        error = std::current_exception();
    }
    co_await resumeOn(back);
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) co_return std::move(*result);
}

}  // namespace Concurrency
