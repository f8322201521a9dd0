#pragma once

#include "platform/concurrency/Task.hpp"

#include <coroutine>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Concurrency {

// withTaskGroup: child tasks whose results are taken in the order they finish.
//     TaskGroup<int> group;                       // inside a task
//     group.addTask([] -> Task<int> { ... });
//     while (auto r = co_await group.next()) ...  // "wait for all"
//     auto first = co_await group.next(); group.cancelAll();   // "first of"
// Children run on the executor given at creation (by default the creating task's executor). They
// are cancelled when the creating task is cancelled, by cancelAll(), and when the group is destroyed
// with children still running (C++ cannot await in a destructor: those children finish on their own,
// cancelled, and their results are dropped). A child's exception is rethrown by the next() that
// takes its result. Use the group from the task that created it only.
template <class T>
class TaskGroup {
public:
    using Result = detail::Stored<T>;

    explicit TaskGroup(ExecutorRef executor = nullptr) : state_(std::make_shared<State>()) {
        auto* parent = detail::TaskCore::current();
        state_->executor = executor ? std::move(executor) : (parent ? parent->executor() : globalExecutor());
        if (!parent) return;
        parent_ = parent;
        const std::weak_ptr<State> weak = state_;
        handlerId_ = parent->addCancellationHandler([weak] {
            if (auto s = weak.lock()) s->cancelAll();
        });
        if (handlerId_ == 0) state_->cancelAll();
    }
    ~TaskGroup() {
        if (parent_) parent_->removeCancellationHandler(handlerId_);
        state_->cancelAll();
    }
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Starts body() as a child. In a cancelled group the child starts cancelled.
    template <class Fn>
    void addTask(Fn body) {
        auto child = spawn(state_->executor, std::move(body));
        bool cancelled = false;
        {
            std::lock_guard lock(state_->mutex);
            ++state_->running;
            state_->children.push_back(child);
            cancelled = state_->cancelled;
        }
        if (cancelled) child.cancel();
        const std::weak_ptr<State> weak = state_;
        const std::weak_ptr<detail::TaskState<T>> weakChild = child.state();
        child.onFinished([weak, weakChild] {
            auto s = weak.lock();
            auto c = weakChild.lock();
            if (s && c) s->childFinished(TaskHandle<T>(std::move(c)));
        });
    }

    void cancelAll() { state_->cancelAll(); }
    bool isCancelled() const {
        std::lock_guard lock(state_->mutex);
        return state_->cancelled;
    }
    // No child is running and no result is waiting to be taken.
    bool isEmpty() const {
        std::lock_guard lock(state_->mutex);
        return state_->running == 0 && state_->finished.empty();
    }

    // `co_await group.next()`: the result of the next child to finish, or nullopt when none is left.
    struct NextAwaiter {
        std::shared_ptr<typename TaskGroup::State> state;
        std::optional<TaskHandle<T>> taken;

        bool await_ready() {
            std::lock_guard lock(state->mutex);
            if (!state->finished.empty()) {
                taken = state->finished.front();
                state->finished.pop_front();
                return true;
            }
            return state->running == 0;
        }
        bool await_suspend(std::coroutine_handle<> h) {
            std::lock_guard lock(state->mutex);
            if (!state->finished.empty() || state->running == 0) return false;  // changed meanwhile
            state->waiter = detail::currentTaskCore();
            state->waiterExecutor = state->waiter->executor();
            state->waiterHandle = h;
            return true;
        }
        std::optional<Result> await_resume() {
            if (!taken) {
                std::lock_guard lock(state->mutex);
                if (state->finished.empty()) return std::nullopt;
                taken = state->finished.front();
                state->finished.pop_front();
            }
            return taken->state()->get();
        }
    };
    NextAwaiter next() { return NextAwaiter{state_, std::nullopt}; }

    // `co_await group.waitForAll()`: waits until every child has finished; drops their results.
    Task<void> waitForAll() {
        for (;;) {
            const auto r = co_await next();
            if (!r) break;
        }
        co_return;
    }

    // Waits for every child and gives their results in the order they finished.
    Task<std::vector<Result>> collectAll() {
        std::vector<Result> results;
        while (auto r = co_await next()) results.push_back(std::move(*r));
        co_return results;
    }

private:
    struct State {
        std::mutex mutex;
        ExecutorRef executor;
        std::size_t running = 0;
        bool cancelled = false;
        std::vector<TaskHandle<T>> children;
        std::deque<TaskHandle<T>> finished;
        std::shared_ptr<detail::TaskCore> waiter;
        ExecutorRef waiterExecutor;
        std::coroutine_handle<> waiterHandle;

        void cancelAll() {
            std::vector<TaskHandle<T>> children_;
            {
                std::lock_guard lock(mutex);
                cancelled = true;
                children_ = children;
            }
            for (auto& child : children_) child.cancel();
        }

        void childFinished(const TaskHandle<T>& child) {
            std::shared_ptr<detail::TaskCore> w;
            ExecutorRef e;
            std::coroutine_handle<> h;
            {
                std::lock_guard lock(mutex);
                --running;
                std::erase(children, child);
                finished.push_back(child);
                w = std::move(waiter);
                e = std::move(waiterExecutor);
                h = std::exchange(waiterHandle, nullptr);
            }
            if (w) detail::TaskCore::schedule(w, std::move(e), h);
        }
    };

    std::shared_ptr<State> state_;
    detail::TaskCore* parent_ = nullptr;
    std::uint64_t handlerId_ = 0;
};

}  // namespace Concurrency
