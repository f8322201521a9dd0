#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace Concurrency {

// Waits of the main loop between frames, for a loop that paces its own frames (the window host):
// the main actor's jobs run as they come instead of at the next frame. The loop sleeps in the
// kernel until a job is posted, a watched descriptor has data or the deadline passes: it wakes for
// nothing else. Main thread only.
class MainLoopWait {
public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // Runs jobs as they come until the deadline. Returns the count.
  static std::size_t runUntil(TimePoint deadline);
  // Waits for a job (until the deadline, when one is given), then runs it and every job ready after
  // it. Returns the count (none when the deadline passed first).
  static std::size_t forJobs(std::optional<TimePoint> deadline);
};

// A descriptor the main loop watches for reading (the desktop's connection): data arriving wakes the
// loop, which calls onReadable on the main thread. onReadable reads what waits, or it is called again
// at once. The descriptor stays the caller's; it is watched until the object goes. Main thread only.
class MainLoopReadable {
  public:
    MainLoopReadable(int descriptor, std::function<void()> onReadable);
    ~MainLoopReadable();
    MainLoopReadable(const MainLoopReadable&) = delete;
    MainLoopReadable& operator=(const MainLoopReadable&) = delete;

    struct Watch;

  private:
    std::shared_ptr<Watch> watch_;
};

}  // namespace Concurrency
