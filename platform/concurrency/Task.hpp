#pragma once

#include "platform/concurrency/Executor.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/detail/TaskCore.hpp"

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace Concurrency {

template <class T = void>
class Task;

namespace detail {

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

struct PromiseBase {
    std::coroutine_handle<> continuation;
    TaskCore* root = nullptr;  // set on the root frame of a spawned task
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& p = h.promise();
            if (p.continuation) {
                TaskCore::runNext(p.continuation);
            } else if (p.root) {
                p.root->markRootDone();
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U = T>
        requires std::convertible_to<U&&, T>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

// The coroutine type of an async function: `Concurrency::Task<int> load() { ... co_return 1; }`.
// A Task is lazy and owns its frame: it starts when it is awaited (`co_await load()`), and then runs
// as part of the awaiting task (same cancellation, same executor), like a Swift async call. To run one
// on its own, spawn it (spawn, spawnOnMainActor, spawnDetached), which gives a TaskHandle.
// Exceptions thrown inside propagate to the awaiter; across module boundaries use std::expected.
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using value_type = T;

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) noexcept : h_(h) {}
    Task(Task&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const noexcept { return static_cast<bool>(h_); }

    struct Awaiter {
        std::coroutine_handle<promise_type> h;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> awaiting) noexcept {
            h.promise().continuation = awaiting;
            detail::TaskCore::runNext(h);
        }
        T await_resume() { return h.promise().take(); }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

    // Used by the spawn functions.
    std::coroutine_handle<promise_type> handle() const noexcept { return h_; }
    void reset() noexcept {
        if (h_) std::exchange(h_, nullptr).destroy();
    }

private:
    std::coroutine_handle<promise_type> h_;
};

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

// A spawned task with its result.
template <class T>
class TaskState : public TaskCore {
public:
    using TaskCore::TaskCore;

    // Valid once finished.
    bool hasError() const { return static_cast<bool>(error_); }
    std::exception_ptr error() const { return error_; }
    Stored<T>* result() { return result_ ? &*result_ : nullptr; }

    Stored<T> get() {
        if (error_) std::rethrow_exception(error_);
        return *result_;
    }

    Task<T> task;

protected:
    void finishRoot() override {
        try {
            if constexpr (std::is_void_v<T>) {
                task.handle().promise().take();
                result_.emplace();
            } else {
                result_.emplace(task.handle().promise().take());
            }
        } catch (...) {
            error_ = std::current_exception();
        }
        task.reset();
        releaseBody();
    }
    virtual void releaseBody() {}

private:
    std::optional<Stored<T>> result_;
    std::exception_ptr error_;
};

template <class T, class Fn>
class TaskStateWithBody final : public TaskState<T> {
public:
    TaskStateWithBody(ExecutorRef executor, Fn body) : TaskState<T>(std::move(executor)), body(std::move(body)) {}
    std::optional<Fn> body;  // kept for the frame's lifetime: a lambda coroutine's captures live here

    ~TaskStateWithBody() override {
        this->task.reset();  // the frame may refer to the captures
    }

protected:
    void releaseBody() override { body.reset(); }
};

template <class Fn>
using TaskResultOf = typename std::invoke_result_t<Fn&>::value_type;

}  // namespace detail

// The handle of a spawned task (Swift's Task value). Copies share the task. Dropping every handle
// does not cancel the task: it runs to its end.
template <class T = void>
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool valid() const noexcept { return static_cast<bool>(state_); }
    // Safe from any thread. The task sees isCancelled(), its cancellation handlers run, and its
    // sleeps and waits end early.
    void cancel() const {
        if (state_) state_->cancel();
    }
    bool isCancelled() const noexcept { return state_ && state_->isCancelled(); }
    bool isFinished() const noexcept { return state_ && state_->isFinished(); }

    // The result once finished (null before, or when the task ended with an exception).
    const detail::Stored<T>* result() const { return state_ && isFinished() ? state_->result() : nullptr; }

    // `co_await handle.value()`: waits for the task's end and gives its result (rethrows its exception).
    // Cancelling the waiting task does not cancel this one, as in Swift.
    struct ValueAwaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const noexcept { return state->isFinished(); }
        void await_suspend(std::coroutine_handle<> h) {
            auto waiter = detail::currentTaskCore();
            auto executor = waiter->executor();
            state->onFinished([waiter, executor, h] { detail::TaskCore::schedule(waiter, executor, h); });
        }
        T await_resume() {
            if constexpr (std::is_void_v<T>) {
                state->get();
            } else {
                return state->get();
            }
        }
    };
    ValueAwaiter value() const { return ValueAwaiter{state_}; }

    // Runs callback (on the finishing thread) when the task has ended; at once if it has.
    void onFinished(std::function<void()> callback) const { state_->onFinished(std::move(callback)); }

    friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.state_ == b.state_; }

    const std::shared_ptr<detail::TaskState<T>>& state() const { return state_; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

// Starts body() as a new task on executor. body is any callable returning Task<T> (typically a lambda
// coroutine); it is kept alive until the task ends, so its captures are safe to use across awaits.
template <class Fn>
auto spawn(const ExecutorRef& executor, Fn body) -> TaskHandle<detail::TaskResultOf<Fn>> {
    using T = detail::TaskResultOf<Fn>;
    auto state = std::make_shared<detail::TaskStateWithBody<T, Fn>>(executor, std::move(body));
    state->task = std::invoke(*state->body);
    state->task.handle().promise().root = state.get();
    detail::TaskCore::schedule(state, executor, state->task.handle());
    return TaskHandle<T>(std::move(state));
}

// Task { @MainActor in ... }
template <class Fn>
auto spawnOnMainActor(Fn body) {
    return spawn(MainActor::executor(), std::move(body));
}

// Task.detached { ... }: on the shared background pool.
template <class Fn>
auto spawnDetached(Fn body) {
    return spawn(globalExecutor(), std::move(body));
}

// Task { ... } from inside a task: on the executor the current task runs on now (the main actor
// outside any task on the main thread, else the background pool).
template <class Fn>
auto spawnHere(Fn body) {
    if (auto* core = detail::TaskCore::current()) return spawn(core->executor(), std::move(body));
    return spawn(MainActor::isCurrent() ? MainActor::executor() : globalExecutor(), std::move(body));
}

// Runs the main loop (main thread only) until the task has ended or the limit passes (by default one
// that only stops a wait that would never end).
template <class T>
bool runUntilFinished(const TaskHandle<T>& handle, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    return MainActor::runUntil([&] { return handle.isFinished(); }, timeout);
}

}  // namespace Concurrency
