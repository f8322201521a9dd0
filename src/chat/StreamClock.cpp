/*
 * Supplies the real clock and the two waits built on the replaceable now and sleep functions.
 */
#include "src/chat/StreamClock.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/Sleep.hpp"

#include <cmath>

namespace Sse {

StreamClock StreamClock::system() {
    StreamClock clock;
    clock.now = [] { return Concurrency::currentMediaTime(); };
    clock.sleep = [](std::chrono::nanoseconds duration) -> Concurrency::Task<bool> {
        const auto slept = co_await Concurrency::sleep(duration);
        co_return slept.has_value();
    };
    return clock;
}

// Returns a reference to one static instance, so an assignment to it affects later waits
// everywhere.
StreamClock& StreamClock::shared() {
    static StreamClock clock = system();
    return clock;
}

Concurrency::Task<void> StreamClock::sleepUntilElapsed(double minimum, double since) const {
    const double elapsed = now() - since;
    if (elapsed > minimum) co_return;
    // With a minimum of 1 and 0.3 seconds elapsed, 0.7 remain. If the clock reads earlier than
    // `since`, the elapsed time is negative and the cap keeps the wait at the minimum.
    const double remaining = std::min(minimum, minimum - elapsed);
    if (!(remaining > 0)) co_return;
    const auto duration = std::chrono::nanoseconds(static_cast<std::int64_t>(remaining * 1e9));
    auto sleeping = sleep(duration);
    (void)co_await std::move(sleeping);
}

Concurrency::Task<bool> StreamClock::sleepMilliseconds(double milliseconds) const {
    // Longer than a year is as good as for ever, and keeps the count of nanoseconds in range.
    constexpr double longest = 365.0 * 24 * 3600 * 1000;
    // Even without a wait the result tells whether the task was cancelled, as after a real sleep.
    if (!std::isfinite(milliseconds) || milliseconds <= 0) co_return !Concurrency::isCancelled();
    // Fractions are dropped: 2.9 waits 2 ms.
    const double whole = std::floor(std::min(milliseconds, longest));
    const auto duration = std::chrono::nanoseconds(static_cast<std::int64_t>(whole * 1e6));
    auto sleeping = sleep(duration);
    co_return co_await std::move(sleeping);
}

}  // namespace Sse
