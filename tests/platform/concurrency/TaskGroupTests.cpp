/*
 * Runs child tasks in groups and under a time limit, and checks the order of their results and how
 * cancellation reaches them. A parent on the main actor adds children and awaits them through
 * next, waitForAll or collectAll. A sleep that is cut short gives a false result, which the
 * children use to report cancellation through atomics. The sleeps differ widely in length, so the
 * outcome does not hang on exact timing.
 */
#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/concurrency/TaskGroup.hpp"
#include "platform/concurrency/Timeout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace TaskGroupTests {
using namespace Concurrency;
using namespace std::chrono_literals;

TEST(TaskGroup, WaitForAllGivesEveryResultInFinishingOrder) {
    auto handle = spawnOnMainActor([]() -> Task<std::vector<int>> {
        TaskGroup<int> group;
        for (int i : {200, 10, 100}) {
            group.addTask([i]() -> Task<int> {
                // The children sleep 2000, 100 and 1000 ms, so the order of adding, 200, 10, 100,
                // differs from the order of finishing, 10, 100, 200.
                co_await sleep(std::chrono::milliseconds(i * 10));
                co_return i;
            });
        }
        co_return co_await group.collectAll();
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), (std::vector<int>{10, 100, 200}));
}

TEST(TaskGroup, FirstOfThenCancelTheRest) {
    std::atomic<int> slowFinishedUncancelled{0};
    auto handle = spawnOnMainActor([&]() -> Task<int> {
        TaskGroup<int> group;
        group.addTask([&]() -> Task<int> {
            const auto slept = co_await sleep(10s);
            if (slept) ++slowFinishedUncancelled;
            co_return 2;
        });
        group.addTask([]() -> Task<int> {
            co_await sleep(5ms);
            co_return 1;
        });
        const auto first = co_await group.next();
        group.cancelAll();
        // The cancelled child still has to run to its end. Waiting for it here makes the counter
        // final before the test reads it.
        co_await group.waitForAll();
        co_return *first;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 1);
    EXPECT_EQ(slowFinishedUncancelled.load(), 0);
}

TEST(TaskGroup, CancellingTheParentCancelsTheChildren) {
    std::atomic<int> childrenCancelled{0};
    auto handle = spawnOnMainActor([&]() -> Task<void> {
        TaskGroup<void> group;
        for (int i = 0; i < 3; ++i) {
            group.addTask([&]() -> Task<void> {
                const auto slept = co_await sleep(10s);
                if (!slept) ++childrenCancelled;
            });
        }
        // The cancel goes to the parent's handle and the group is not told directly; the wait
        // returns once the three children have counted themselves.
        co_await group.waitForAll();
    });
    MainActor::drain();  // the task has started and waits
    handle.cancel();
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(childrenCancelled.load(), 3);
}

TEST(TaskGroup, AnEmptyGroupEndsAtOnceAndChildrenOfACancelledGroupStartCancelled) {
    auto handle = spawnOnMainActor([]() -> Task<bool> {
        TaskGroup<int> group;
        // On an empty group next gives an empty optional instead of waiting.
        const auto none = co_await group.next();
        group.cancelAll();
        // A child added after cancelAll still runs; it finds the flag set and returns 1.
        group.addTask([]() -> Task<int> { co_return isCancelled() ? 1 : 0; });
        const auto r = co_await group.next();
        co_return !none && r && *r == 1 && group.isEmpty();
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(*handle.result());
}

TEST(Timeout, ReturnsTheResultWhenTheOperationEndsFirst) {
    auto handle = spawnOnMainActor([]() -> Task<int> {
        auto r = co_await withTimeout(1s, []() -> Task<int> {
            co_await sleep(5ms);
            co_return 8;
        });
        co_return r ? *r : -1;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 8);
}

TEST(Timeout, TimesOutAtTheLimitAndCancelsTheOperation) {
    std::atomic<bool> operationSawCancel{false};
    auto handle = spawnOnMainActor([&]() -> Task<bool> {
        const auto start = std::chrono::steady_clock::now();
        auto r = co_await withTimeout(20ms, [&]() -> Task<int> {
            const auto slept = co_await sleep(10s);
            operationSawCancel = !slept;
            co_return 1;
        });
        const auto took = std::chrono::steady_clock::now() - start;
        // The 2 s bound lies well below the operation's 10 s sleep, so it shows that the limit
        // ended the wait.
        co_return !r && r.error() == TimeoutError::timedOut && took >= 20ms && took < 2s;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(*handle.result());
    // withTimeout may return before the cancelled operation has run on, so its flag is waited for.
    EXPECT_TRUE(MainActor::runUntil([&] { return operationSawCancel.load(); }));
}

TEST(Timeout, EndsEarlyWhenTheWaitingTaskIsCancelled) {
    auto handle = spawnOnMainActor([]() -> Task<bool> {
        auto r = co_await withTimeout(1h, []() -> Task<void> { co_await sleep(1h); });
        // The error tells a cancelled wait from one that ran into the limit, here an hour away.
        co_return !r && r.error() == TimeoutError::cancelled;
    });
    MainActor::drain();  // the task has started and waits
    handle.cancel();
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(*handle.result());
}

}  // namespace TaskGroupTests
