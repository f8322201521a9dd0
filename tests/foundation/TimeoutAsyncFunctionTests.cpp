/*
 * Checks three wrappers around asynchronous operations: a plain one, one that runs the operation
 * again after a failure, and one that ends the call at a time limit. They share exec() and a
 * Result type, so one can wrap another. run() starts a wrapper on the main actor, drives it to its
 * end and returns the result. Counters and flags are held by shared_ptr because operations are
 * copied into wrappers and can still be running after the call has returned. Limits and pauses are
 * given in nanoseconds.
 */
#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "src/foundation/NormalAsyncFunction.hpp"
#include "src/foundation/RetryAsyncFunction.hpp"
#include "src/foundation/TimeoutAsyncFunction.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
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
    // Captures by value, since the coroutine runs after delayed() has returned.
    return Op([=](Empty) -> Task<std::expected<std::string, int>> {
        // A cancelled sleep returns early with an error but does not end the operation, which goes
        // on to give its normal result.
        const auto slept = co_await sleep(delay);
        if (!slept && sawCancel) *sawCancel = true;
        if (succeed) co_return std::string("ok");
        co_return std::unexpected(7);
    });
}

// An hour: a limit or a pause that should never be reached in a test; a wait that did reach one
// would outlast the run's own guard and fail.
constexpr std::uint64_t hourNanoseconds = 3'600'000'000'000;

template <class F>
auto run(const F& f) {
    // The task holds its own copy of the wrapper, so it does not depend on the caller's reference.
    auto handle = spawnOnMainActor([f]() -> Task<typename F::Result> { co_return co_await f.exec(Empty{}); });
    EXPECT_TRUE(runUntilFinished(handle));
    return *handle.result();
}
}  // namespace

// The limit's timer is cancelled: the call does not wait for it.
TEST(TimeoutAsyncFunction, ASuccessBeforeTheLimitIsReturned) {
    const auto r = run(TimeoutAsyncFunction<Op>(delayed(5ms, true), hourNanoseconds));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "ok");
}

TEST(TimeoutAsyncFunction, AFailureBeforeTheLimitIsAnInternalErrorAtOnce) {
    const auto r = run(TimeoutAsyncFunction<Op>(delayed(5ms, false), hourNanoseconds));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, TimeoutAsyncFunction<Op>::ErrorType::Kind::internalError);
    // The operation's own error, 7 from delayed(), is carried inside the wrapper's error.
    EXPECT_EQ(*r.error().internal, 7);
}

TEST(TimeoutAsyncFunction, AnOperationStillRunningAtTheLimitTimesOutAndIsCancelled) {
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    const auto start = std::chrono::steady_clock::now();
    // The limit is 30 ms against an operation of one hour, so the flag can only be set in time
    // through a cancellation.
    const auto r = run(TimeoutAsyncFunction<Op>(delayed(1h, true, sawCancel), 30'000'000));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().isTimeout());
    EXPECT_GE(took, 30ms);
    // The call may return before the cancelled operation has resumed, so the flag is waited for
    // and not read once.
    EXPECT_TRUE(MainActor::runUntil([&] { return sawCancel->load(); }));
}

TEST(RetryAsyncFunction, AThirdRunThatSucceedsIsReturnedAfterTwoPauses) {
    auto runs = std::make_shared<int>(0);
    Op flaky([runs](Empty) -> Task<std::expected<std::string, int>> {
        // Runs 1 and 2 fail with their own number, run 3 succeeds.
        if (++*runs < 3) co_return std::unexpected(*runs);
        co_return std::string("third");
    });
    const auto start = std::chrono::steady_clock::now();
    const auto r = run(RetryAsyncFunction<Op>(flaky, RetryStrategy{5, 20'000'000, 1.0}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "third");
    EXPECT_EQ(*runs, 3);
    // Two pauses of 20 ms each; the rate of 1.0 keeps the second as long as the first.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
}

TEST(RetryAsyncFunction, SixFailuresReturnTheSixth) {
    auto runs = std::make_shared<int>(0);
    Op failing([runs](Empty) -> Task<std::expected<std::string, int>> { co_return std::unexpected(++*runs); });
    const auto r = run(RetryAsyncFunction<Op>(failing, RetryStrategy{5, 1'000'000, 1.0}));
    ASSERT_FALSE(r.has_value());
    // Five retries follow the first run, which makes six, and the error returned is that of the
    // last run.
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
    // Run 1 fails and an hour's pause begins. At 50 ms the limit cancels the loop, which cuts the
    // pause short; the loop does not stop there but makes its five remaining runs.
    const auto r = run(TimeoutAsyncFunction<Retry>(Retry(failing, RetryStrategy{5, hourNanoseconds, 1.0}), 50'000'000));
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().isTimeout());
    EXPECT_TRUE(MainActor::runUntil([&] { return runs->load() == 6; })) << runs->load();  // the rest ran at once
}

TEST(AsyncFunctionWrappers, ATaskStartedAfterItsWrapperIsGoneStillRuns) {
    // A task starts when it is first awaited; by then the wrapper that made it may be gone.
    const auto succeed = [](Empty) -> Task<std::expected<std::string, int>> { co_return std::string("done"); };
    const auto awaitLater = [](Task<std::expected<std::string, int>> task) {
        // The lambda is mutable so that it can move the stored task out, which it can do only
        // once.
        auto handle = spawnOnMainActor([t = std::move(task)]() mutable { return std::move(t); });
        EXPECT_TRUE(runUntilFinished(handle));
        return *handle.result();
    };
    auto normal = std::make_unique<Op>(succeed);
    auto task = normal->exec(Empty{});
    // The wrapper goes before the task is first awaited, so the task must own what it needs and
    // must not refer back to the wrapper.
    normal.reset();
    EXPECT_EQ(awaitLater(std::move(task)), "done");

    auto retry = std::make_unique<RetryAsyncFunction<Op>>(Op(succeed), RetryStrategy{1, 0, 1});
    task = retry->exec(Empty{});
    retry.reset();
    EXPECT_EQ(awaitLater(std::move(task)), "done");

    // Handled apart from the other two because its Result has a different error type, which
    // awaitLater does not take.
    auto timed = std::make_unique<TimeoutAsyncFunction<Op>>(Op(succeed), 2'000'000'000);
    auto timedTask = timed->exec(Empty{});
    timed.reset();
    auto handle = spawnOnMainActor([t = std::move(timedTask)]() mutable { return std::move(t); });
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(handle.result()->value(), "done");
}

TEST(RetryAsyncFunction, PausesBeyondTheRangeOfADurationLastUntilCancelled) {
    // A signed 64-bit count of nanoseconds ends near 9.2e18, so even 2e19 does not fit; the
    // conversion must clamp it to a very long pause.
    for (const double pause : {std::numeric_limits<double>::infinity(), 1e300, 2e19}) {
        SCOPED_TRACE(pause);
        auto runs = std::make_shared<std::atomic<int>>(0);
        Op failing([runs](Empty) -> Task<std::expected<std::string, int>> { co_return std::unexpected(++*runs); });
        const RetryAsyncFunction<Op> retry(failing, RetryStrategy{1, pause, 1.0});
        auto handle = spawnOnMainActor([retry]() -> Task<RetryAsyncFunction<Op>::Result> {
            co_return co_await retry.exec(Empty{});
        });
        // Ample time for a pause that wrongly became zero.
        EXPECT_FALSE(runUntilFinished(handle, 100ms));
        // The first run has failed and the pause is holding back the single retry.
        EXPECT_EQ(runs->load(), 1);
        handle.cancel();
        ASSERT_TRUE(runUntilFinished(handle));
        // Cancelling ends the pause, not the loop, so the retry still runs.
        EXPECT_EQ(runs->load(), 2);
    }
    // NaN is false in every ordered comparison, so range checks alone can let it through; it must
    // give zero.
    EXPECT_EQ(clampedNanoseconds(std::numeric_limits<double>::quiet_NaN()).count(), 0);
    EXPECT_EQ(clampedNanoseconds(-5).count(), 0);
    EXPECT_EQ(clampedNanoseconds(1.5e9).count(), 1'500'000'000);
    // As a double this literal rounds up to 2^63, one more than the largest count, so it has to be
    // clamped before the conversion to an integer.
    EXPECT_EQ(clampedNanoseconds(9223372036854775807.0), std::chrono::nanoseconds::max());
}

}  // namespace TimeoutAsyncFunctionTests
