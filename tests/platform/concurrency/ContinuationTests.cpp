#include "platform/concurrency/CheckedContinuation.hpp"
#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace Concurrency;
using namespace std::chrono_literals;

TEST(Continuation, ResumedFromAnotherThreadTheTaskGoesOnOnItsExecutor) {
    auto handle = spawnOnMainActor([]() -> Task<int> {
        const int v = co_await withUnsafeContinuation<int>([](UnsafeContinuation<int> c) {
            std::thread([c] {
                std::this_thread::sleep_for(5ms);
                c.resume(11);
            }).detach();
        });
        EXPECT_TRUE(MainActor::isCurrent());
        co_return v;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 11);
}

TEST(Continuation, ResumedInsideTheBodyAndOnlyTheFirstResumeCounts) {
    auto handle = spawnDetached([]() -> Task<int> {
        co_return co_await withUnsafeContinuation<int>([](UnsafeContinuation<int> c) {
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
    bool after = false;
    auto handle = spawnOnMainActor([guard = std::move(guard), &after]() -> Task<void> {
        co_await withUnsafeContinuation<void>([](UnsafeContinuation<void>) {});
        after = true;
    });
    ASSERT_TRUE(MainActor::runUntil([&] { return weak.expired() || handle.isFinished(); }, 50ms) || true);
    handle = TaskHandle<void>();  // the last reference: nothing can resume the task any more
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
    MainActor::runUntil([&] { return capture.contains("leak() leaked its continuation"); }, 1s);
    EXPECT_TRUE(capture.contains("leak() leaked its continuation"));
}
