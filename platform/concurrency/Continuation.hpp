#pragma once

#include "platform/concurrency/Task.hpp"

#include <atomic>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace Concurrency {

namespace detail {

template <class T>
struct ContinuationState {
    std::atomic<bool> resumed{false};
    std::shared_ptr<TaskCore> task;  // dropped at the resume; a never-resumed task goes with the state
    ExecutorRef executor;
    std::coroutine_handle<> handle;
    std::optional<Stored<T>>* slot = nullptr;  // in the suspended frame

    // Returns false when it had already been resumed.
    bool resume(Stored<T> value) {
        if (resumed.exchange(true, std::memory_order_acq_rel)) return false;
        slot->emplace(std::move(value));
        auto core = std::move(task);
        TaskCore::schedule(core, std::move(executor), handle);
        return true;
    }
};

}  // namespace detail

// The raw continuation of a suspended task (withUnsafeContinuation). Copies share it; the first
// resume wins and later ones are ignored. Resuming is safe from any thread, also from inside the
// body that received it; the task goes on on its own executor.
// If every copy is dropped without a resume, the task can never go on and is destroyed (its frames'
// destructors run, its handle never reports an end).
template <class T>
class UnsafeContinuation {
public:
    UnsafeContinuation() = default;
    explicit UnsafeContinuation(std::shared_ptr<detail::ContinuationState<T>> state) : state_(std::move(state)) {}

    template <class U = T>
        requires(!std::is_void_v<T> && std::convertible_to<U &&, T>)
    bool resume(U&& value) const {
        return state_ && state_->resume(detail::Stored<T>(std::forward<U>(value)));
    }
    bool resume() const
        requires std::is_void_v<T>
    {
        return state_ && state_->resume(std::monostate{});
    }
    bool isResumed() const { return state_ && state_->resumed.load(); }
    bool valid() const { return static_cast<bool>(state_); }

private:
    std::shared_ptr<detail::ContinuationState<T>> state_;
};

template <class T, class Body>
class ContinuationAwaiter {
public:
    explicit ContinuationAwaiter(Body body) : body_(std::move(body)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        auto state = std::make_shared<detail::ContinuationState<T>>();
        state->task = detail::currentTaskCore();
        state->executor = state->task->executor();
        state->handle = h;
        state->slot = &result_;
        // Last: the body may resume at once, or hand the continuation to another thread.
        body_(UnsafeContinuation<T>(std::move(state)));
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>) return std::move(*result_);
    }

private:
    Body body_;
    std::optional<detail::Stored<T>> result_;
};

// `T value = co_await withUnsafeContinuation<T>([](UnsafeContinuation<T> c) { client.start([c](T v) { c.resume(v); }); });`
// The body runs at once, while the task is suspended.
template <class T, class Body>
ContinuationAwaiter<T, Body> withUnsafeContinuation(Body body) {
    return ContinuationAwaiter<T, Body>(std::move(body));
}

}  // namespace Concurrency
