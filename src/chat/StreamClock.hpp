#pragma once

#include "platform/concurrency/Task.hpp"

#include <chrono>
#include <functional>

namespace Sse {

// The clock of the stream flows' waits: the one-second floor before a stream's end is handled, the
// padding of a failed proof of work, the automatic resume's pauses and window, the time-out of
// paused output. The system's media clock and task sleeps, unless a test installs its own.
struct StreamClock {
    // Media-clock seconds.
    std::function<double()> now;
    // Sleeps for the duration; false when the sleep ended early because its task was cancelled.
    std::function<Concurrency::Task<bool>(std::chrono::nanoseconds)> sleep;

    static StreamClock system();
    // The clock the flows use; tests assign to it and put system() back.
    static StreamClock& shared();

    // sleepUntilElapsed(_:since:): sleeps for what is left of `minimum` seconds since `since`.
    Concurrency::Task<void> sleepUntilElapsed(double minimum, double since) const;
    // A whole number of milliseconds; a negative or not-finite value waits nothing.
    Concurrency::Task<bool> sleepMilliseconds(double milliseconds) const;
};

}  // namespace Sse
