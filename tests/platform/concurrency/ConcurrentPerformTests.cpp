#include "platform/concurrency/ConcurrentPerform.hpp"
#include "platform/concurrency/Task.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ConcurrentPerformTests {
using namespace Concurrency;

// Each index runs once and every call has returned when concurrentPerform does.
void expectEachIndexOnce(std::size_t iterations) {
    std::vector<std::atomic<int>> runs(iterations);
    concurrentPerform(iterations, [&](std::size_t i) { runs[i].fetch_add(1); });
    for (std::size_t i = 0; i < iterations; ++i) ASSERT_EQ(runs[i].load(), 1) << i << " of " << iterations;
}

TEST(ConcurrentPerform, RunsEveryIterationExactlyOnce) {
    for (const std::size_t iterations : {0u, 1u, 2u, 7u, 1000u}) expectEachIndexOnce(iterations);
}

// A caller that is itself a pool thread, with every other pool thread busy in calls of their own:
// each caller works through its own iterations instead of waiting for a free thread.
TEST(ConcurrentPerform, CallersOnEveryPoolThreadAtOnceAllFinish) {
    const std::size_t callers = std::max(4u, std::thread::hardware_concurrency()) * 2;
    std::atomic<std::size_t> finished{0};
    std::vector<TaskHandle<void>> handles;
    for (std::size_t c = 0; c < callers; ++c) {
        handles.push_back(spawnDetached([&finished]() -> Task<void> {
            std::atomic<std::size_t> sum{0};
            concurrentPerform(64, [&](std::size_t i) { sum.fetch_add(i + 1); });
            EXPECT_EQ(sum.load(), 64u * 65u / 2);
            finished.fetch_add(1);
            co_return;
        }));
    }
    for (auto& handle : handles) ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(finished.load(), callers);
}

}  // namespace ConcurrentPerformTests
