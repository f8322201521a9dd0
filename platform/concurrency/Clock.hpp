#pragma once

#include <cstdint>

namespace Concurrency {

// The continuous monotonic clock, in nanoseconds: keeps counting while the machine sleeps
// (mach_continuous_time with its timebase; CLOCK_BOOTTIME here).
std::uint64_t continuousNanoseconds() noexcept;

// The media clock, in seconds (CACurrentMediaTime): monotonic, stops while the machine sleeps.
double currentMediaTime() noexcept;

}  // namespace Concurrency
