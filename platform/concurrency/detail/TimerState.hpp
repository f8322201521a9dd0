#pragma once
// Private to platform/concurrency: what a TimerToken shares with the timer it cancels.

#include "platform/concurrency/Executor.hpp"

#include <atomic>
#include <cstdint>

namespace Concurrency {

struct TimerToken::State {
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> timerId{0};  // 0 for a timer on the main actor's manual clock
};

}  // namespace Concurrency
