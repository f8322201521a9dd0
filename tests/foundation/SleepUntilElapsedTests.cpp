#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/foundation/SleepUntilElapsed.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace SleepUntilElapsedTests {

using namespace Concurrency;
using namespace std::chrono_literals;

// An hour: a sleep that wrongly lasted one would outlast the wait's guard and fail.
constexpr double hour = 3600;

namespace {
// How long the sleep took; none when it did not end within the wait's guard.
std::optional<double> measure(double minimum, double startOffset, bool cancel = false) {
    auto handle = spawnOnMainActor([=]() -> Task<double> {
        if (cancel) cancelCurrentTask();
        const double begin = currentMediaTime();
        co_await sleepUntilElapsed(minimum, begin + startOffset);
        co_return currentMediaTime() - begin;
    });
    if (!runUntilFinished(handle)) return std::nullopt;
    return *handle.result();
}
}  // namespace

TEST(SleepUntilElapsed, SleepsTheRestOfTheMinimum) {
    const auto took = measure(hour, -(hour - 0.2));  // 200 ms are left
    ASSERT_TRUE(took);
    EXPECT_GE(*took, 0.19);
}

TEST(SleepUntilElapsed, ReturnsAtOnceWhenMoreHasPassed) { EXPECT_TRUE(measure(hour, -(hour + 1))); }

TEST(SleepUntilElapsed, AStartInTheFutureSleepsTheFullMinimum) {
    const auto took = measure(0.1, hour);
    ASSERT_TRUE(took);
    EXPECT_GE(*took, 0.095);
}

TEST(SleepUntilElapsed, ACancellationEndsItEarlyWithoutAnError) { EXPECT_TRUE(measure(hour, 0, true)); }

TEST(SleepUntilElapsed, AMinimumBeyondTheRangeOfADurationSleepsUntilCancelled) {
    for (const double minimum : {std::numeric_limits<double>::infinity(), 1e300, 1e12}) {
        SCOPED_TRACE(minimum);
        auto handle = spawnOnMainActor([minimum]() -> Task<void> {
            co_await sleepUntilElapsed(minimum, currentMediaTime());
        });
        // Ample time for a sleep that wrongly became zero.
        EXPECT_FALSE(runUntilFinished(handle, 100ms));
        handle.cancel();
        EXPECT_TRUE(runUntilFinished(handle));
    }
}

}  // namespace SleepUntilElapsedTests
