#pragma once

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Task.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

// A virtual clock for retry timing: every sleep is recorded, moves the clock forward by its length
// and ends at once. After `limit` sleeps, later ones report a cancellation, which ends a refresh loop
// that would otherwise run for ever.
struct TestClock {
    struct State {
        double now = 0;  // seconds
        std::vector<double> sleeps;
        std::size_t limit = 1000;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    auto sleepFunction() const {
        return [state = state](std::chrono::nanoseconds duration) -> Concurrency::Task<bool> {
            if (Concurrency::isCancelled() || state->sleeps.size() >= state->limit) co_return false;
            const double seconds = static_cast<double>(duration.count()) / 1e9;
            state->sleeps.push_back(seconds);
            state->now += seconds;
            co_return true;
        };
    }
    auto nowFunction() const {
        return [state = state] { return state->now; };
    }
    const std::vector<double>& sleeps() const { return state->sleeps; }
};
