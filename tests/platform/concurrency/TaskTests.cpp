/*
 * Checks the life of a task from spawn to result: where it starts and resumes, how values and
 * exceptions travel through co_await, when captures are released, and how cancellation shows.
 * Spawning on the main actor only queues the start, so nothing happens there until drain, runUntil
 * or runUntilFinished works the main loop. Cancelling sets a flag, ends a sleep early and calls a
 * registered handler, but the body itself runs on and has to look at the flag.
 */
#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/concurrency/Task.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace TaskTests {
using namespace Concurrency;
using namespace std::chrono_literals;

namespace {

Task<int> answer() { co_return 42; }

// Awaits a nested task before adding: 42 + 1 + 2 gives the 45 expected below.
Task<int> add(int a, int b) {
    const int x = co_await answer();
    co_return x + a + b;
}

Task<std::string> fails() {
    throw std::runtime_error("boom");
    // Not reached, but it makes the function a coroutine, so the exception is kept in the task and
    // surfaces at the await instead of at the call.
    co_return "";
}

Task<int> trivial(int i) { co_return i; }

}  // namespace

TEST(Task, SpawnedOnTheMainActorRunsThereAndGivesItsValue) {
    bool onMain = false;
    auto handle = spawnOnMainActor([&]() -> Task<int> {
        onMain = MainActor::isCurrent();
        co_return co_await add(1, 2);
    });
    EXPECT_FALSE(handle.isFinished());  // spawning only queues the start
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(onMain);
    ASSERT_NE(handle.result(), nullptr);
    EXPECT_EQ(*handle.result(), 45);
}

TEST(Task, MainActorTasksStartInSpawnOrder) {
    std::vector<int> order;
    std::vector<TaskHandle<void>> handles;
    for (int i = 0; i < 10; ++i) {
        handles.push_back(spawnOnMainActor([&order, i]() -> Task<void> {
            order.push_back(i);
            co_return;
        }));
    }
    // Waiting for the last task is enough: the bodies do not suspend, so if starts follow spawn
    // order the other nine have ended.
    ASSERT_TRUE(runUntilFinished(handles.back()));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Task, DetachedTasksRunOffTheMainThread) {
    std::atomic<bool> onMain{true};
    auto handle = spawnDetached([&]() -> Task<int> {
        onMain = MainActor::isCurrent();
        co_return 7;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_FALSE(onMain.load());
    EXPECT_EQ(*handle.result(), 7);
}

TEST(Task, AwaitingAnotherTaskValue) {
    auto inner = spawnDetached([]() -> Task<int> {
        co_await sleep(20ms);
        co_return 5;
    });
    auto outer = spawnOnMainActor([inner]() -> Task<int> {
        // inner runs detached, off the main thread, so its end has to bring outer back to the main
        // actor.
        const int v = co_await inner.value();
        EXPECT_TRUE(MainActor::isCurrent());  // resumed on its own executor
        co_return v * 2;
    });
    ASSERT_TRUE(runUntilFinished(outer));
    EXPECT_EQ(*outer.result(), 10);
}

TEST(Task, ExceptionsReachTheAwaiter) {
    auto handle = spawnOnMainActor([]() -> Task<std::string> {
        try {
            co_return co_await fails();
        } catch (const std::runtime_error& e) {
            co_return std::string("caught ") + e.what();
        }
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), "caught boom");
}

TEST(Task, ManySynchronousAwaitsDoNotGrowTheStack) {
    auto handle = spawnOnMainActor([]() -> Task<long> {
        long sum = 0;
        // trivial ends without suspending. If each resume nested on the stack of the one before,
        // 200000 rounds would overflow it. The sum, 19999900000, does not fit in 32 bits.
        for (int i = 0; i < 200000; ++i) sum += co_await trivial(i);
        co_return sum;
    });
    ASSERT_TRUE(runUntilFinished(handle, 30s));
    EXPECT_EQ(*handle.result(), 200000L * 199999L / 2);
}

TEST(Task, CancelReachesASleepingTaskAtOnce) {
    std::atomic<bool> cancelledSeen{false};
    std::atomic<bool> workAfterCancel{false};
    // An hour's sleep: only the cancel ends it within the wait's guard.
    auto handle = spawnOnMainActor([&]() -> Task<void> {
        const auto slept = co_await sleep(1h);
        cancelledSeen = !slept.has_value() && isCancelled();
        if (!isCancelled()) workAfterCancel = true;
    });
    MainActor::drain();  // the task has started and waits
    std::thread([handle] { handle.cancel(); }).join();  // from another thread
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(cancelledSeen.load());
    EXPECT_FALSE(workAfterCancel.load());
}

TEST(Task, SleepInACancelledTaskReturnsAtOnce) {
    auto handle = spawnOnMainActor([]() -> Task<bool> {
        // The flag is set before the sleep begins, so sleep has to look at it on entry and not
        // just react to a later cancel.
        cancelCurrentTask();
        const auto slept = co_await sleep(1h);
        co_return !slept;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(*handle.result());
}

TEST(Task, SleepLastsAtLeastItsDuration) {
    auto handle = spawnDetached([]() -> Task<bool> {
        const auto start = std::chrono::steady_clock::now();
        const auto slept = co_await sleep(30ms);
        // Only a lower bound is checked, since a busy machine may wake the task late.
        co_return slept.has_value() && std::chrono::steady_clock::now() - start >= 30ms;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(*handle.result());
}

TEST(Task, CancelledBeforeStartSeesItAtOnce) {
    bool ranBody = false;
    bool cancelled = false;
    auto handle = spawnOnMainActor([&]() -> Task<void> {
        ranBody = true;
        cancelled = isCancelled();
        co_return;
    });
    handle.cancel();
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(ranBody);  // Swift runs a cancelled task's body too; it sees the flag
    EXPECT_TRUE(cancelled);
}

TEST(Task, CapturesAreReleasedWhenTheTaskEnds) {
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> weak = token;
    // The capture is the sole owner of the token, and handle is still alive at the check, so
    // expiry proves that the captures go with the task's end and not with its last handle.
    auto handle = spawnOnMainActor([token = std::move(token)]() -> Task<void> { co_return; });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(weak.expired());
}

TEST(Task, DroppingTheHandleDoesNotCancel) {
    bool done = false;
    {
        // The handle dies before the main loop has run the task at all, so the queued start has to
        // keep the task alive.
        auto handle = spawnOnMainActor([&]() -> Task<void> {
            co_await sleep(10ms);
            done = true;
        });
    }
    EXPECT_TRUE(MainActor::runUntil([&] { return done; }));
}

TEST(Task, CancellationHandlerRunsOnCancelAndNotAfterTheOperation) {
    std::atomic<int> calls{0};
    auto handle = spawnOnMainActor([&]() -> Task<void> {
        co_await withTaskCancellationHandler<void>(
            []() -> Task<void> {
                co_await sleep(10s);
            }(),
            [&] { ++calls; });
    });
    MainActor::drain();  // the task has started and waits
    handle.cancel();
    handle.cancel();  // only once
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(calls.load(), 1);

    std::atomic<int> laterCalls{0};
    std::atomic<bool> operationDone{false};
    auto second = spawnOnMainActor([&]() -> Task<void> {
        // The operation ends first, which retires the handler; the sleep after it keeps the task
        // unfinished for the later cancel.
        co_await withTaskCancellationHandler<void>([]() -> Task<void> { co_return; }(), [&] { ++laterCalls; });
        operationDone = true;
        co_await sleep(10s);
    });
    ASSERT_TRUE(MainActor::runUntil([&] { return operationDone.load(); }));
    second.cancel();
    ASSERT_TRUE(runUntilFinished(second));
    EXPECT_EQ(laterCalls.load(), 0);
}

TEST(Task, CancellationHandlerRunsAtOnceWhenAlreadyCancelled) {
    std::vector<std::string> events;
    auto handle = spawnOnMainActor([&]() -> Task<void> {
        cancelCurrentTask();
        // The operation's Task is made while the arguments are evaluated, before the handler can
        // run. The expected order therefore shows that its body does not start until it is
        // awaited.
        co_await withTaskCancellationHandler<void>(
            [&]() -> Task<void> {
                events.push_back("operation");
                co_return;
            }(),
            [&] { events.push_back("onCancel"); });
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(events, (std::vector<std::string>{"onCancel", "operation"}));
}

}  // namespace TaskTests
