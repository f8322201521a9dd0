#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/foundation/SleepUntilElapsed.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace SleepUntilElapsedTests {

using namespace Concurrency;
using namespace std::chrono_literals;

namespace {
double measure(double minimum, double startOffset, bool cancel = false) {
    auto handle = spawnOnMainActor([=]() -> Task<double> {
        if (cancel) cancelCurrentTask();
        const double begin = currentMediaTime();
        co_await sleepUntilElapsed(minimum, begin + startOffset);
        co_return currentMediaTime() - begin;
    });
    EXPECT_TRUE(runUntilFinished(handle, 5s));
    return *handle.result();
}
}  // namespace

TEST(SleepUntilElapsed, SleepsTheRestOfTheMinimum) {
    const double took = measure(0.2, -0.06);  // started 60 ms ago
    EXPECT_GE(took, 0.13);
    EXPECT_LT(took, 0.5);
}

TEST(SleepUntilElapsed, ReturnsAtOnceWhenMoreHasPassed) { EXPECT_LT(measure(1.0, -1.5), 0.5); }

TEST(SleepUntilElapsed, AStartInTheFutureSleepsTheFullMinimum) {
    const double took = measure(0.1, 5.0);
    EXPECT_GE(took, 0.095);
    EXPECT_LT(took, 0.5);
}

TEST(SleepUntilElapsed, ACancellationEndsItEarlyWithoutAnError) { EXPECT_LT(measure(2.0, 0, true), 1.0); }

TEST(SleepUntilElapsed, AMinimumBeyondTheRangeOfADurationSleepsUntilCancelled) {
    for (const double minimum : {std::numeric_limits<double>::infinity(), 1e300, 1e12}) {
        SCOPED_TRACE(minimum);
        auto handle = spawnOnMainActor([minimum]() -> Task<void> {
            co_await sleepUntilElapsed(minimum, currentMediaTime());
        });
        // Ample time for a sleep that wrongly became zero.
        EXPECT_FALSE(runUntilFinished(handle, 100ms));
        handle.cancel();
        EXPECT_TRUE(runUntilFinished(handle, 5s));
    }
}

}  // namespace SleepUntilElapsedTests
