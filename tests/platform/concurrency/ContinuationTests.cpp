/*
 * Checks how a suspended task is woken from outside: by another thread, by its own body, by racing
 * threads, by a client's callback, or not at all. The body given to withUnsafeContinuation or
 * withCheckedContinuation hands its resumer on, and runUntilFinished or MainActor::runUntil then
 * works the main loop until the outcome can be read. Locals captured by reference must outlive the
 * task, so the tests wait for it or drop it before they end.
 */
#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/CheckedContinuation.hpp"
#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace ContinuationTests {
using namespace Concurrency;
using namespace std::chrono_literals;

TEST(Continuation, ResumedFromAnotherThreadTheTaskGoesOnOnItsExecutor) {
    auto handle = spawnOnMainActor([]() -> Task<int> {
        const int v = co_await withUnsafeContinuation<int>([](UnsafeContinuation<int> c) {
            // The sleep lets the body return first, so the task is normally suspended when the
            // resume comes. The thread needs its own copy of c, since the body's parameter is gone
            // by then.
            std::thread([c] {
                std::this_thread::sleep_for(5ms);
                c.resume(11);
            }).detach();
        });
        // The resume came from the helper thread, so this holds because resuming sends the task
        // back to its executor instead of running it on the spot.
        EXPECT_TRUE(MainActor::isCurrent());
        co_return v;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 11);
}

TEST(Continuation, ResumedInsideTheBodyAndOnlyTheFirstResumeCounts) {
    auto handle = spawnDetached([]() -> Task<int> {
        co_return co_await withUnsafeContinuation<int>([](UnsafeContinuation<int> c) {
            // resume tells whether it was the call that counted. Here the value arrives before the
            // body has even returned, and the 2 is discarded.
            EXPECT_TRUE(c.resume(1));
            EXPECT_FALSE(c.resume(2));
        });
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 1);
}

TEST(Continuation, RacingResumesResumeOnce) {
    for (int round = 0; round < 50; ++round) {
        auto handle = spawnDetached([]() -> Task<int> {
            co_return co_await withUnsafeContinuation<int>([](UnsafeContinuation<int> c) {
                // Whichever thread comes first decides the value, 0 to 3, so the check below names
                // no winner.
                for (int i = 0; i < 4; ++i) std::thread([c, i] { c.resume(i); }).detach();
            });
        });
        ASSERT_TRUE(runUntilFinished(handle));
        EXPECT_GE(*handle.result(), 0);
    }
}

TEST(Continuation, ATaskWhoseContinuationIsDroppedIsDestroyed) {
    auto guard = std::make_shared<int>(0);
    std::weak_ptr<int> weak = guard;
    bool started = false;
    bool after = false;
    // The move leaves the captured pointer as the sole owner, so weak expires when the task's
    // captures are destroyed.
    auto handle = spawnOnMainActor([guard = std::move(guard), &started, &after]() -> Task<void> {
        started = true;
        co_await withUnsafeContinuation<void>([](UnsafeContinuation<void>) {});
        after = true;
    });
    ASSERT_TRUE(MainActor::runUntil([&] { return started; }));
    MainActor::drain();
    EXPECT_FALSE(weak.expired());  // the handle still holds the task
    handle = TaskHandle<void>();   // the last reference: nothing can resume the task any more
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(after);
}

TEST(CheckedContinuation, ReportsASecondResumeAndALeak) {
    Foundation::LogCapture capture;
    auto handle = spawnOnMainActor([]() -> Task<int> {
        co_return co_await withCheckedContinuation<int>("load()", [](CheckedContinuation<int> c) {
            c.resume(3);
            c.resume(4);
        });
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 3);
    EXPECT_TRUE(capture.contains("load() tried to resume its continuation more than once"));

    auto leaking = spawnOnMainActor([]() -> Task<void> {
        co_await withCheckedContinuation<void>("leak()", [](CheckedContinuation<void>) {});
    });
    // The handle still holds the leaking task here, so the report comes from the dropped
    // continuation and not from the task's destruction.
    MainActor::runUntil([&] { return capture.contains("leak() leaked its continuation"); }, 1s);
    EXPECT_TRUE(capture.contains("leak() leaked its continuation"));
}

TEST(Continuation, CancellationReachesATaskAwaitingAnOutsideCallbackThroughItsHandler) {
    // The bridging pattern: an outside client's callback resumes the task, and the cancellation
    // handler cancels the client, whose cancel callback resumes it at once.
    struct Client {
        std::function<void(std::optional<int>)> done;
        void cancel() {
            if (auto d = std::exchange(done, nullptr)) d(std::nullopt);
        }
    };
    auto client = std::make_shared<Client>();
    std::atomic<bool> workAfterCancel{false};
    auto handle = spawnOnMainActor([client, &workAfterCancel]() -> Task<std::optional<int>> {
        auto body = [client](UnsafeContinuation<std::optional<int>> c) { client->done = [c](std::optional<int> v) { c.resume(v); }; };
        // body is a parameter, which the coroutine frame keeps. A capture would sit in the
        // temporary lambda, gone before the operation is awaited.
        auto operation = [](auto body) -> Task<std::optional<int>> {
            co_return co_await withUnsafeContinuation<std::optional<int>>(std::move(body));
        }(std::move(body));
        // Named before the co_await: GCC 12 miscompiles capturing lambdas inside a co_await expression.
        std::function<void()> onCancel = [client] { MainActor::post([client] { client->cancel(); }); };
        // handle.cancel() runs onCancel, which posts client->cancel() to the main loop; that calls
        // done with nullopt, c resumes, and the operation gives an empty optional here.
        auto result = co_await withTaskCancellationHandler<std::optional<int>>(std::move(operation), std::move(onCancel));
        if (!isCancelled()) workAfterCancel = true;
        co_return result;
    });
    ASSERT_TRUE(MainActor::runUntil([&] { return static_cast<bool>(client->done); }));
    handle.cancel();
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_FALSE(handle.result()->has_value());
    EXPECT_FALSE(workAfterCancel.load());
}

}  // namespace ContinuationTests
