/*
 * Reads two kernel clocks through one helper that folds seconds and nanoseconds into a single
 * 64-bit count: 2 s and 5 ns give 2000000005.
 */
#include "platform/concurrency/Clock.hpp"

#include <ctime>

namespace Concurrency {

namespace {
std::uint64_t read(clockid_t clock) noexcept {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(ts.tv_nsec);
}
}  // namespace

std::uint64_t continuousNanoseconds() noexcept { return read(CLOCK_BOOTTIME); }

double currentMediaTime() noexcept { return static_cast<double>(read(CLOCK_MONOTONIC)) / 1e9; }

}  // namespace Concurrency
