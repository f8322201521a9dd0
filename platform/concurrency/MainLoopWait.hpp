#pragma once

#include <chrono>
#include <cstddef>

namespace Concurrency {

// Waits of the main loop between frames, for a loop that paces its own frames (the window host):
// the main actor's jobs run as they come instead of at the next frame. Main thread only.
class MainLoopWait {
public:
    // Runs jobs as they come until the deadline. Returns the count.
    static std::size_t runUntil(std::chrono::steady_clock::time_point deadline);
    // Waits up to the timeout for a job, then runs it and every job ready after it. Returns the
    // count (none when the time passed first).
    static std::size_t forJobs(std::chrono::nanoseconds timeout);
};

}  // namespace Concurrency
