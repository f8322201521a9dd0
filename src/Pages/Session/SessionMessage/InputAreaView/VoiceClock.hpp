#pragma once

#include "platform/concurrency/Task.hpp"

#include <chrono>
#include <functional>
#include <memory>

// The clock of hold-to-talk on the composer and its overlay: the press's media time, the waits of
// the recording and the overlay, and the countdown's one-second tick. The system's clock and task
// sleeps, unless a test installs its own.
struct VoiceClock {
    // Media-clock seconds.
    std::function<double()> now;
    // Sleeps for the duration; false when the sleep ended early because its task was cancelled.
    std::function<Concurrency::Task<bool>(std::chrono::nanoseconds)> sleep;
    // Calls onTick every second on the main loop until the returned handle is released.
    std::function<std::shared_ptr<void>(std::function<void()> onTick)> everySecond;

    static VoiceClock system();
    static VoiceClock& shared();
};
