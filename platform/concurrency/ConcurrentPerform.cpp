/*
 * Spreads the indices of a loop over pool helpers and the calling thread, which draw the next
 * index from one shared atomic counter. Each thread that ran something adds its number of finished
 * calls to a total under the mutex, and the caller sleeps until that total reaches the iteration
 * count.
 */
#include "platform/concurrency/ConcurrentPerform.hpp"

#include "platform/concurrency/detail/AsioRuntime.hpp"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Concurrency {

namespace {

// Shared with the helpers: one that starts after every iteration was taken finds nothing to do, and
// the state outlives the call for it.
struct PerformState {
    // Points at the caller's function, which must stay valid only until the call returns: a late
    // helper draws an index past the end and never dereferences it.
    const std::function<void(std::size_t)>* body = nullptr;
    std::size_t iterations = 0;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t done = 0;  // guarded by mutex

    void work() {
        std::size_t ran = 0;
        for (std::size_t i = next.fetch_add(1); i < iterations; i = next.fetch_add(1)) {
            (*body)(i);
            ++ran;
        }
        if (ran == 0) return;
        const std::lock_guard lock(mutex);
        done += ran;
        if (done == iterations) finished.notify_all();
    }
};

}  // namespace

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body) {
    if (iterations == 0) return;
    if (iterations == 1) {
        body(0);
        return;
    }
    auto state = std::make_shared<PerformState>();
    state->body = &body;
    state->iterations = iterations;
    const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread is the one subtracted: 3 iterations on 8 hardware threads post 2 helpers.
    const std::size_t helpers = std::min(iterations, threads) - 1;
    for (std::size_t i = 0; i < helpers; ++i) {
        detail::poolWorkQueued();
        boost::asio::post(detail::globalPool(), [state] {
            state->work();
            detail::poolWorkDone();
        });
    }
    state->work();
    std::unique_lock lock(state->mutex);
    state->finished.wait(lock, [&] { return state->done == state->iterations; });
}

}  // namespace Concurrency
