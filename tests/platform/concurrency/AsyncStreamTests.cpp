#include "platform/concurrency/AsyncStream.hpp"
#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Sleep.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace AsyncStreamTests {
using namespace Concurrency;
using namespace std::chrono_literals;

TEST(AsyncStream, GivesBufferedAndLaterElementsInOrderThenEnds) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    std::atomic<int> termination{-1};
    continuation.onTermination([&](AsyncStream<int>::Termination t) { termination = static_cast<int>(t); });
    continuation.yield(1);
    continuation.yield(2);
    auto handle = spawnOnMainActor([stream = stream]() -> Task<std::vector<int>> {
        std::vector<int> got;
        while (auto v = co_await stream.next()) got.push_back(*v);
        co_return got;
    });
    std::thread producer([c = continuation] {
        std::this_thread::sleep_for(5ms);
        for (int i = 3; i <= 100; ++i) c.yield(i);
        c.finish();
        EXPECT_EQ(c.yield(101), AsyncStream<int>::YieldResult::terminated);
    });
    ASSERT_TRUE(runUntilFinished(handle));
    producer.join();
    ASSERT_EQ(handle.result()->size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ((*handle.result())[i], i + 1);
    EXPECT_EQ(termination.load(), static_cast<int>(AsyncStream<int>::Termination::finished));
}

TEST(AsyncStream, CancellingTheConsumerEndsAWaitingNextAtOnce) {
    auto [stream, continuation] = AsyncStream<std::string>::makeStream();
    std::atomic<int> termination{-1};
    continuation.onTermination([&](AsyncStream<std::string>::Termination t) { termination = static_cast<int>(t); });
    std::atomic<bool> gotNil{false};
    auto handle = spawnOnMainActor([stream = stream, &gotNil]() -> Task<void> {
        auto v = co_await stream.next();
        gotNil = !v.has_value();
        auto again = co_await stream.next();
        EXPECT_FALSE(again.has_value());
    });
    MainActor::drain();  // the task has started and waits
    handle.cancel();
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_TRUE(gotNil.load());
    EXPECT_EQ(termination.load(), static_cast<int>(AsyncStream<std::string>::Termination::cancelled));
    EXPECT_EQ(continuation.yield("late"), AsyncStream<std::string>::YieldResult::terminated);
}

TEST(AsyncStream, DroppingTheProducerFinishesTheStream) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    auto handle = spawnDetached([stream = stream]() -> Task<int> {
        int count = 0;
        while (co_await stream.next()) ++count;
        co_return count;
    });
    continuation.yield(1);
    { auto dropped = std::move(continuation); }
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 1);
}

TEST(AsyncStream, BufferingPolicies) {
    auto [newest, cn] = AsyncStream<int>::makeStream(AsyncStream<int>::BufferingPolicy::bufferingNewest(2));
    auto [oldest, co] = AsyncStream<int>::makeStream(AsyncStream<int>::BufferingPolicy::bufferingOldest(2));
    for (int i = 1; i <= 4; ++i) {
        cn.yield(i);
        co.yield(i);
    }
    cn.finish();
    co.finish();
    auto handle = spawnOnMainActor([newest = newest, oldest = oldest]() -> Task<std::vector<int>> {
        std::vector<int> got;
        while (auto v = co_await newest.next()) got.push_back(*v);
        while (auto v = co_await oldest.next()) got.push_back(*v);
        co_return got;
    });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), (std::vector<int>{3, 4, 1, 2}));
}

}  // namespace AsyncStreamTests
