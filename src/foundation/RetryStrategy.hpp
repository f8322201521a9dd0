#pragma once

#include <cstdint>

// How RetryAsyncFunction repeats a failing operation: at most maxRetryCount retries, the
// first after firstSleepNanoSeconds, each later pause sleepTimeRate times the one before.
// The defaults are those of the system's one user: 5 retries, 1 second apart.
struct RetryStrategy {
    std::int64_t maxRetryCount = 5;
    double firstSleepNanoSeconds = 1'000'000'000.0;
    double sleepTimeRate = 1.0;
};
