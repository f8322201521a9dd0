#include "platform/concurrency/Actor.hpp"
#include "platform/concurrency/GlobalActors.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/concurrency/Sleep.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ActorTests {
using namespace Concurrency;
using namespace std::chrono_literals;

namespace {

class Counter : public Actor {
public:
    Counter() : Actor("Counter") {}
    Task<int> increment() { return isolated(incrementIsolated()); }
    int unsafeValue() const { return value_; }
    std::atomic<int> overlaps{0};

private:
    Task<int> incrementIsolated() {
        EXPECT_TRUE(isIsolated());
        if (inside_.exchange(true)) ++overlaps;
        const int v = value_;
        std::this_thread::sleep_for(std::chrono::microseconds(20));  // widens any overlap
        value_ = v + 1;
        inside_ = false;
        co_return value_;
    }
    std::atomic<bool> inside_{false};
    int value_ = 0;
};

}  // namespace

TEST(Actor, RunsIsolatedWorkOnItsStrandAndReturnsToTheCaller) {
    Counter counter;
    auto handle = spawnOnMainActor([&]() -> Task<int> {
        const int v = co_await counter.increment();
        EXPECT_TRUE(MainActor::isCurrent());
        co_return v;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 1);
}

TEST(Actor, WorkOfOneActorIsSerial) {
    Counter counter;
    std::vector<TaskHandle<void>> handles;
    for (int i = 0; i < 8; ++i) {
        handles.push_back(spawnDetached([&]() -> Task<void> {
            for (int k = 0; k < 25; ++k) co_await counter.increment();
        }));
    }
    ASSERT_TRUE(MainActor::runUntil([&] {
        for (auto& h : handles)
            if (!h.isFinished()) return false;
        return true;
    }));
    EXPECT_EQ(counter.unsafeValue(), 200);
    EXPECT_EQ(counter.overlaps.load(), 0);
}

TEST(Actor, GlobalActorsAreDistinctSerialExecutors) {
    EXPECT_NE(DBActor::executor(), VTEngineActor::executor());
    EXPECT_NE(DBActor::executor(), FormDataActor::executor());
    std::atomic<bool> onDB{false};
    std::atomic<bool> onEngine{true};
    auto handle = spawnOnMainActor([&]() -> Task<void> {
        co_await DBActor::run([&]() -> Task<void> {
            onDB = DBActor::isCurrent();
            onEngine = VTEngineActor::isCurrent();
            co_return;
        }());
        EXPECT_TRUE(MainActor::isCurrent());
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(onDB.load());
    EXPECT_FALSE(onEngine.load());
}

TEST(Actor, PostedJobsRunInOrderOneAtATime) {
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> done{0};
    for (int i = 0; i < 200; ++i) {
        DBActor::post([&, i] {
            if (inside.fetch_add(1) != 0) ++overlaps;
            order.push_back(i);
            inside.fetch_sub(1);
            ++done;
        });
    }
    ASSERT_TRUE(MainActor::runUntil([&] { return done.load() == 200; }));
    EXPECT_EQ(overlaps.load(), 0);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

TEST(Actor, ResumeOnMovesTheTaskAndLaterSleepsResumeThere) {
    std::atomic<bool> afterSleepOnDB{false};
    auto handle = spawnOnMainActor([&]() -> Task<void> {
        co_await resumeOn(DBActor::executor());
        co_await sleep(1ms);
        afterSleepOnDB = DBActor::isCurrent();
        co_await resumeOnMainActor();
        EXPECT_TRUE(MainActor::isCurrent());
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(afterSleepOnDB.load());
}

}  // namespace ActorTests
