#include "platform/concurrency/GlobalActors.hpp"
#include "platform/concurrency/MainActor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace MainActorTests {
using namespace Concurrency;
using namespace std::chrono_literals;

namespace {

// A reader thread (the browser's pipe, a socket's) can still post while the program ends. This exit
// handler is registered before any executor is made, so it runs after their statics would be gone,
// and lets a posting thread post a while longer then.
std::atomic<bool> postingAtExit{false};
std::atomic<int> postsMade{0};
const bool exitWaitRegistered = [] {
    std::atexit([] {
        if (!postingAtExit) return;
        const int seen = postsMade;
        while (postsMade < seen + 200) std::this_thread::yield();
    });
    return true;
}();

}  // namespace

TEST(MainActor, RunsPostedJobsInPostingOrder) {
    std::vector<int> order;
    for (int i = 0; i < 100; ++i) MainActor::post([&order, i] { order.push_back(i); });
    ASSERT_TRUE(MainActor::runUntil([&] { return order.size() == 100; }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

// A job posted by a main-thread job comes before one that another thread posts because of it: a
// time-out that fails a stream and then cancels its transfer must win over the cancellation's end.
TEST(MainActor, AJobPostedFromAMainJobRunsBeforeOnePostedLaterByAnotherThread) {
    std::vector<int> order;
    MainActor::post([&] {
        MainActor::post([&] { order.push_back(1); });
        std::thread([&] { MainActor::post([&] { order.push_back(2); }); }).join();
    });
    ASSERT_TRUE(MainActor::runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(MainActor, JobsPostedFromOtherThreadsRunOnTheMainThread) {
    std::atomic<int> onMain{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                MainActor::post([&] {
                    if (MainActor::isCurrent()) ++onMain;
                    ++done;
                });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(MainActor::runUntil([&] { return done.load() == 200; }));
    EXPECT_EQ(onMain.load(), 200);
}

TEST(MainActor, AThreadThatPostsWhileTheProgramEndsFindsItsExecutorsThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ASSERT_TRUE(exitWaitRegistered);
            (void)MainActor::executor();
            (void)globalExecutor();
            (void)DBActor::executor();
            std::thread([] {
                for (;;) {
                    MainActor::post([] {});
                    globalExecutor()->post([] {});
                    DBActor::post([] {});
                    ++postsMade;
                    std::this_thread::sleep_for(20us);
                }
            }).detach();
            while (postsMade == 0) std::this_thread::yield();
            postingAtExit = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MainActor, IsCurrentOnlyOnTheMainThread) {
    EXPECT_TRUE(MainActor::isCurrent());
    bool other = true;
    std::thread([&] { other = MainActor::isCurrent(); }).join();
    EXPECT_FALSE(other);
}

TEST(MainActor, RunUntilGivesUpAtTheLimit) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(MainActor::runUntil([] { return false; }, 50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(MainActor, PostAfterRunsLaterAndCancelStopsIt) {
    bool fired = false;
    bool cancelledFired = false;
    const auto start = std::chrono::steady_clock::now();
    MainActor::postAfter(30ms, [&] { fired = true; });
    auto token = MainActor::postAfter(30ms, [&] { cancelledFired = true; });
    token.cancel();
    ASSERT_TRUE(MainActor::runUntil([&] { return fired; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    MainActor::runFor(50ms);
    EXPECT_FALSE(cancelledFired);
}

TEST(MainActor, ManualTimeRunsTimersOnlyAsTheTestMovesIt) {
    MainActor::setManualTime(true);
    std::vector<std::string> order;
    MainActor::postAfter(2s, [&] { order.push_back("2s"); });
    MainActor::postAfter(500ms, [&] {
        order.push_back("500ms");
        // A timer made by a timer counts from the time it was made.
        MainActor::postAfter(1s, [&] { order.push_back("1.5s"); });
    });
    auto cancelled = MainActor::postAfter(1s, [&] { order.push_back("cancelled"); });
    MainActor::postAfter(500ms, [&] { order.push_back("500ms, made second"); });
    cancelled.cancel();
    MainActor::drain();
    EXPECT_TRUE(order.empty());
    MainActor::advanceTime(499ms);
    EXPECT_TRUE(order.empty());
    MainActor::advanceTime(1ms);
    EXPECT_EQ(order, (std::vector<std::string>{"500ms", "500ms, made second"}));
    MainActor::advanceTime(10s);
    EXPECT_EQ(order, (std::vector<std::string>{"500ms", "500ms, made second", "1.5s", "2s"}));

    // Turning it off drops what still waits; timers run on the real clock again.
    bool dropped = false;
    MainActor::postAfter(1s, [&] { dropped = true; });
    MainActor::setManualTime(false);
    bool real = false;
    MainActor::postAfter(1ms, [&] { real = true; });
    EXPECT_TRUE(MainActor::runUntil([&] { return real; }));
    EXPECT_FALSE(dropped);
}

TEST(MainActor, CancelAfterTheTimerFiredButBeforeTheJobRanStillStopsIt) {
    bool fired = false;
    auto token = MainActor::postAfter(1ms, [&] { fired = true; });
    // One thread fires the timers in due order: once a later one has fired, the first one's job is
    // queued on the main loop.
    std::atomic<bool> later{false};
    Concurrency::scheduleAfter(Concurrency::globalExecutor(), 2ms, [&] {
        later = true;
        later.notify_all();
    });
    later.wait(false);
    token.cancel();
    MainActor::drain();
    EXPECT_FALSE(fired);
}

TEST(MainActor, DrainRunsReadyJobsAndTheJobsTheyPost) {
    int count = 0;
    MainActor::post([&] {
        ++count;
        MainActor::post([&] { ++count; });
    });
    EXPECT_GE(MainActor::drain(), 2u);
    EXPECT_EQ(count, 2);
}

}  // namespace MainActorTests
