/*
 * Reads the boot-time clock and turns successive readings into the whole seconds between
 * transitions.
 */
#include "src/app/Shell/LifecycleClock.hpp"

#include <ctime>

std::uint64_t LifecycleClock::continuousNanoseconds() {
    timespec time{};
    ::clock_gettime(CLOCK_BOOTTIME, &time);
    return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(time.tv_nsec);
}

std::optional<std::int64_t> LifecycleClock::measure() {
    const auto now = now_();
    const auto previous = lastTransition_;
    lastTransition_ = now;
    if (!previous) return std::nullopt;
    // A reading not later than the previous one counts as 0, where the unsigned subtraction would
    // wrap. The cast below drops fractions: 2.9 s becomes 2.
    const auto elapsed = now > *previous ? now - *previous : 0;
    return static_cast<std::int64_t>(static_cast<double>(elapsed) / 1'000'000'000.0);
}
