#pragma once

#include <compare>
#include <cstdint>

// A length of time in nanoseconds, for example the remote-settings fetch interval of
// 300,000,000,000 ns (300 s).
struct MachTimeDuration {
    std::uint64_t _nano = 0;

    constexpr MachTimeDuration() = default;
    constexpr explicit MachTimeDuration(std::uint64_t nano) : _nano(nano) {}

    constexpr std::uint64_t nano() const { return _nano; }
    // Milliseconds and seconds, divided in floating point.
    constexpr double milliseconds() const { return static_cast<double>(_nano) / 1'000'000.0; }
    constexpr double seconds() const { return static_cast<double>(_nano) / 1'000'000'000.0; }

    friend constexpr auto operator<=>(const MachTimeDuration&, const MachTimeDuration&) = default;
};
