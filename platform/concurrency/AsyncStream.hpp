#pragma once

#include "platform/concurrency/Task.hpp"

#include <coroutine>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace Concurrency {

// AsyncStream: a buffered asynchronous sequence with one consumer.
//     auto [stream, continuation] = AsyncStream<int>::makeStream();
//     continuation.yield(1); continuation.finish();            // any thread
//     while (auto v = co_await stream.next()) ...               // inside a task
// next() gives the buffered elements in order, then nullopt once the stream has finished. Cancelling
// the consuming task ends the stream: a waiting next() returns nullopt at once, and so do later ones.
// The termination handler runs once: `finished` when the producer finishes (or its last copy is
// dropped), `cancelled` when the consumer's task is cancelled or its last stream copy is dropped.
template <class T>
class AsyncStream {
public:
    enum class Termination { finished, cancelled };
    enum class YieldResult { enqueued, dropped, terminated };

    struct BufferingPolicy {
        enum class Kind { unbounded, bufferingOldest, bufferingNewest } kind = Kind::unbounded;
        std::size_t limit = 0;
        static BufferingPolicy unbounded() { return {}; }
        // Keeps the first `limit` elements not yet taken; later ones are dropped.
        static BufferingPolicy bufferingOldest(std::size_t limit) { return {Kind::bufferingOldest, limit}; }
        // Keeps the last `limit` elements; older ones are dropped.
        static BufferingPolicy bufferingNewest(std::size_t limit) { return {Kind::bufferingNewest, limit}; }
    };

private:
    struct State {
        std::mutex mutex;
        BufferingPolicy policy;
        std::deque<T> buffer;
        bool ended = false;  // no more elements will be accepted
        std::function<void(Termination)> onTermination;
        std::shared_ptr<detail::TaskCore> waiter;
        ExecutorRef waiterExecutor;
        std::coroutine_handle<> waiterHandle;
        std::optional<T>* waiterSlot = nullptr;

        YieldResult yield(T value) {
            std::unique_lock lock(mutex);
            if (ended) return YieldResult::terminated;
            if (waiter) {
                waiterSlot->emplace(std::move(value));
                wake(lock);
                return YieldResult::enqueued;
            }
            switch (policy.kind) {
                case BufferingPolicy::Kind::unbounded:
                    break;
                case BufferingPolicy::Kind::bufferingOldest:
                    if (buffer.size() >= policy.limit) return YieldResult::dropped;
                    break;
                case BufferingPolicy::Kind::bufferingNewest:
                    if (policy.limit == 0) return YieldResult::dropped;
                    if (buffer.size() >= policy.limit) {
                        buffer.pop_front();
                        buffer.push_back(std::move(value));
                        return YieldResult::dropped;
                    }
                    break;
            }
            buffer.push_back(std::move(value));
            return YieldResult::enqueued;
        }

        // Ends the stream. A cancel also drops what is buffered.
        void end(Termination how) {
            std::function<void(Termination)> handler;
            {
                std::unique_lock lock(mutex);
                if (ended) return;
                ended = true;
                if (how == Termination::cancelled) buffer.clear();
                handler = std::move(onTermination);
                onTermination = nullptr;
                if (waiter) wake(lock);
            }
            if (handler) handler(how);
        }

        // Resumes the waiting consumer; unlocks.
        void wake(std::unique_lock<std::mutex>& lock) {
            auto core = std::move(waiter);
            auto executor = std::move(waiterExecutor);
            auto handle = std::exchange(waiterHandle, nullptr);
            waiterSlot = nullptr;
            lock.unlock();
            detail::TaskCore::schedule(core, std::move(executor), handle);
        }
    };

    // The last copy of either side going away ends the stream from that side.
    struct ProducerToken {
        explicit ProducerToken(std::shared_ptr<State> s) : state(std::move(s)) {}
        ProducerToken(const ProducerToken&) = delete;
        ProducerToken& operator=(const ProducerToken&) = delete;
        ~ProducerToken() { state->end(Termination::finished); }
        std::shared_ptr<State> state;
    };
    struct ConsumerToken {
        explicit ConsumerToken(std::shared_ptr<State> s) : state(std::move(s)) {}
        ConsumerToken(const ConsumerToken&) = delete;
        ConsumerToken& operator=(const ConsumerToken&) = delete;
        ~ConsumerToken() { state->end(Termination::cancelled); }
        std::shared_ptr<State> state;
    };

public:
    // The producer side; copies share it. Safe from any thread.
    class Continuation {
    public:
        YieldResult yield(T value) const { return token_->state->yield(std::move(value)); }
        void finish() const { token_->state->end(Termination::finished); }
        // Set before the first yield; runs once, on the thread that ends the stream.
        void onTermination(std::function<void(Termination)> handler) const {
            bool run = false;
            {
                std::lock_guard lock(token_->state->mutex);
                if (token_->state->ended) {
                    run = true;
                } else {
                    token_->state->onTermination = std::move(handler);
                }
            }
            if (run && handler) handler(Termination::finished);
        }

    private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<ProducerToken> token) : token_(std::move(token)) {}
        std::shared_ptr<ProducerToken> token_;
    };

    static std::pair<AsyncStream, Continuation> makeStream(BufferingPolicy policy = BufferingPolicy::unbounded()) {
        auto state = std::make_shared<State>();
        state->policy = policy;
        return {AsyncStream(std::make_shared<ConsumerToken>(state)), Continuation(std::make_shared<ProducerToken>(state))};
    }

    // AsyncStream { continuation in ... }: build calls build(continuation) at once.
    template <class Build>
    static AsyncStream make(Build build, BufferingPolicy policy = BufferingPolicy::unbounded()) {
        auto [stream, continuation] = makeStream(policy);
        build(continuation);
        return std::move(stream);
    }

    struct NextAwaiter {
        std::shared_ptr<State> state;
        std::optional<T> result;
        std::uint64_t handlerId = 0;
        detail::TaskCore* core = nullptr;

        bool await_ready() {
            std::unique_lock lock(state->mutex);
            if (!state->buffer.empty()) {
                result.emplace(std::move(state->buffer.front()));
                state->buffer.pop_front();
                return true;
            }
            if (state->ended) return true;
            lock.unlock();
            if (detail::TaskCore::current() && detail::TaskCore::current()->isCancelled()) {
                state->end(Termination::cancelled);
                return true;
            }
            return false;
        }
        bool await_suspend(std::coroutine_handle<> h) {
            auto task = detail::currentTaskCore();
            core = task.get();
            {
                std::unique_lock lock(state->mutex);
                if (!state->buffer.empty()) {
                    result.emplace(std::move(state->buffer.front()));
                    state->buffer.pop_front();
                    return false;
                }
                if (state->ended) return false;
                state->waiter = task;
                state->waiterExecutor = task->executor();
                state->waiterHandle = h;
                state->waiterSlot = &result;
            }
            const std::weak_ptr<State> weak = state;
            handlerId = task->addCancellationHandler([weak] {
                if (auto s = weak.lock()) s->end(Termination::cancelled);
            });
            if (handlerId == 0) state->end(Termination::cancelled);
            return true;
        }
        std::optional<T> await_resume() {
            if (core) core->removeCancellationHandler(handlerId);
            return std::move(result);
        }
    };

    // The next element, or nullopt when the stream has ended. One consumer at a time.
    NextAwaiter next() const { return NextAwaiter{token_->state, std::nullopt, 0, nullptr}; }

    // Ends the stream from the consumer's side (as a cancellation).
    void cancel() const { token_->state->end(Termination::cancelled); }

private:
    explicit AsyncStream(std::shared_ptr<ConsumerToken> token) : token_(std::move(token)) {}
    std::shared_ptr<ConsumerToken> token_;
};

}  // namespace Concurrency
