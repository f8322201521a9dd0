#include "src/foundation/SleepUntilElapsed.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/Sleep.hpp"

#include <algorithm>
#include <cmath>

Concurrency::Task<void> sleepUntilElapsed(double minimum, double since) {
    const double elapsed = Concurrency::currentMediaTime() - since;
    if (elapsed > minimum) co_return;
    const double remaining = minimum - elapsed;
    const double sleep = remaining < 0 ? 0 : std::min(minimum, remaining);
    const auto nanoseconds = static_cast<std::uint64_t>(std::max(0.0, sleep * 1'000'000'000.0));
    (void)co_await Concurrency::sleepNanoseconds(nanoseconds);
}
