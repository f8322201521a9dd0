#pragma once

#include "src/foundation/MachTimeDuration.hpp"

#include <compare>
#include <cstdint>

// A stamp on the monotonic clock that keeps counting while the device sleeps, in nanoseconds
// Plain value; ordered by the unsigned comparison of nano.
struct MachTime {
    std::uint64_t nano = 0;

    // Reads the continuous clock, converted to nanoseconds with the platform timebase (read once).
    static MachTime now();

    // A stamp that far after this one (an expiry: MachTime::now() + MachTimeDuration(ns)).
    friend constexpr MachTime operator+(MachTime t, MachTimeDuration d) { return MachTime{t.nano + d._nano}; }
    friend constexpr MachTime operator+(MachTime t, std::uint64_t nanoseconds) { return MachTime{t.nano + nanoseconds}; }

    // later − earlier; 0 when the second stamp is not earlier than the first (never wraps around).
    friend constexpr MachTimeDuration operator-(MachTime later, MachTime earlier) {
        return MachTimeDuration(later.nano > earlier.nano ? later.nano - earlier.nano : 0);
    }

    friend constexpr auto operator<=>(const MachTime&, const MachTime&) = default;
};
