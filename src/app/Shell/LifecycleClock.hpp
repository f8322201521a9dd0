#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// The time between two lifecycle transitions (into the background, back to the foreground), on a
// clock that keeps counting while the device sleeps. The first transition only starts the count.
class LifecycleClock {
  public:
    // Nanoseconds of the continuous monotonic clock.
    using Now = std::function<std::uint64_t()>;

    static std::uint64_t continuousNanoseconds();

    explicit LifecycleClock(Now now = &continuousNanoseconds) : now_(std::move(now)) {}

    // The whole seconds since the previous transition (none at the first), and this one stored.
    std::optional<std::int64_t> measure();

  private:
    Now now_;
    std::optional<std::uint64_t> lastTransition_;
};
