/*
 * Measures the time since a start stamp and sleeps for the remainder.
 */
#include "src/foundation/SleepUntilElapsed.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/Sleep.hpp"

#include <algorithm>
#include <cmath>

Concurrency::Task<void> sleepUntilElapsed(double minimum, double since) {
    const double elapsed = Concurrency::currentMediaTime() - since;
    if (elapsed > minimum) co_return;
    const double remaining = minimum - elapsed;
    // With minimum 2, an elapsed 0.5 leaves 1.5; an elapsed -5 leaves 7, capped to 2.
    const double sleep = remaining < 0 ? 0 : std::min(minimum, remaining);
    (void)co_await Concurrency::sleep(Concurrency::clampedNanoseconds(sleep * 1'000'000'000.0));
}
