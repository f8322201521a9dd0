#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "src/foundation/NormalAsyncFunction.hpp"
#include "src/foundation/RetryAsyncFunction.hpp"
#include "src/foundation/TimeoutAsyncFunction.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace TimeoutAsyncFunctionTests {
using namespace Concurrency;
using namespace std::chrono_literals;

namespace {
struct Empty {};
using Op = NormalAsyncFunction<Empty, std::string, int>;

// An operation that sleeps, then succeeds or fails; it notes whether it saw its cancellation.
Op delayed(std::chrono::milliseconds delay, bool succeed, std::shared_ptr<std::atomic<bool>> sawCancel = nullptr) {
    return Op([=](Empty) -> Task<std::expected<std::string, int>> {
        const auto slept = co_await sleep(delay);
        if (!slept && sawCancel) *sawCancel = true;
        if (succeed) co_return std::string("ok");
        co_return std::unexpected(7);
    });
}

template <class F>
auto run(const F& f, std::chrono::milliseconds limit = 5s) {
    auto handle = spawnOnMainActor([f]() -> Task<typename F::Result> { co_return co_await f.exec(Empty{}); });
    EXPECT_TRUE(runUntilFinished(handle, limit));
    return *handle.result();
}
}  // namespace

TEST(TimeoutAsyncFunction, ASuccessBeforeTheLimitIsReturned) {
    const auto start = std::chrono::steady_clock::now();
    const auto r = run(TimeoutAsyncFunction<Op>(delayed(5ms, true), 2'000'000'000));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "ok");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);  // the timer was cancelled
}

TEST(TimeoutAsyncFunction, AFailureBeforeTheLimitIsAnInternalErrorAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    const auto r = run(TimeoutAsyncFunction<Op>(delayed(5ms, false), 2'000'000'000));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, TimeoutAsyncFunction<Op>::ErrorType::Kind::internalError);
    EXPECT_EQ(*r.error().internal, 7);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(TimeoutAsyncFunction, AnOperationStillRunningAtTheLimitTimesOutAndIsCancelled) {
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    const auto start = std::chrono::steady_clock::now();
    const auto r = run(TimeoutAsyncFunction<Op>(delayed(10s, true, sawCancel), 30'000'000));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().isTimeout());
    EXPECT_GE(took, 30ms);
    EXPECT_LT(took, 2s);
    EXPECT_TRUE(MainActor::runUntil([&] { return sawCancel->load(); }, 2s));
}

TEST(RetryAsyncFunction, AThirdRunThatSucceedsIsReturnedAfterTwoPauses) {
    auto runs = std::make_shared<int>(0);
    Op flaky([runs](Empty) -> Task<std::expected<std::string, int>> {
        if (++*runs < 3) co_return std::unexpected(*runs);
        co_return std::string("third");
    });
    const auto start = std::chrono::steady_clock::now();
    const auto r = run(RetryAsyncFunction<Op>(flaky, RetryStrategy{5, 20'000'000, 1.0}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "third");
    EXPECT_EQ(*runs, 3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
}

TEST(RetryAsyncFunction, SixFailuresReturnTheSixth) {
    auto runs = std::make_shared<int>(0);
    Op failing([runs](Empty) -> Task<std::expected<std::string, int>> { co_return std::unexpected(++*runs); });
    const auto r = run(RetryAsyncFunction<Op>(failing, RetryStrategy{5, 1'000'000, 1.0}));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), 6);
    EXPECT_EQ(*runs, 6);
}

TEST(RetryAsyncFunction, TheDefaultsAreFiveRetriesOneSecondApart) {
    const RetryStrategy strategy;
    EXPECT_EQ(strategy.maxRetryCount, 5);
    EXPECT_EQ(strategy.firstSleepNanoSeconds, 1'000'000'000.0);
    EXPECT_EQ(strategy.sleepTimeRate, 1.0);
}

TEST(TimeoutAsyncFunction, OverRetriesTheLimitEndsTheCallAndTheCancelledLoopRunsWithoutPauses) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    Op failing([runs](Empty) -> Task<std::expected<std::string, int>> { co_return std::unexpected(++*runs); });
    using Retry = RetryAsyncFunction<Op>;
    const auto start = std::chrono::steady_clock::now();
    const auto r = run(TimeoutAsyncFunction<Retry>(Retry(failing, RetryStrategy{5, 1'000'000'000, 1.0}), 50'000'000));
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().isTimeout());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(MainActor::runUntil([&] { return runs->load() == 6; }, 2s)) << runs->load();  // the rest ran at once
}

}  // namespace TimeoutAsyncFunctionTests
