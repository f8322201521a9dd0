/*
 * Adds up foreground time by closing a segment at each move to the background and opening a new
 * one at each return.
 */
#include "src/foundation/ForegroundTimer.hpp"

#include "platform/concurrency/Clock.hpp"

std::function<ForegroundTimer::Environment()>& ForegroundTimer::environmentProvider() {
    static std::function<Environment()> provider;
    return provider;
}

ForegroundTimer::ForegroundTimer()
    : ForegroundTimer(environmentProvider() ? environmentProvider()() : Environment{}) {}

ForegroundTimer::ForegroundTimer(Environment environment) : environment_(std::move(environment)) {}

double ForegroundTimer::now() const {
    return environment_.mediaTime ? environment_.mediaTime() : Concurrency::currentMediaTime();
}

void ForegroundTimer::start() {
    started = true;
    timeStamp = now();
    durations = 0;
    // The subscriptions live in cancels, which dies with the timer, so they cannot outlive it.
    environment_.willEnterForeground.sink([this](Combine::Void) { timeStamp = now(); }).store(cancels);
    // After a repeated start() several sinks run here; the first moves timeStamp to t, so the
    // others add next to nothing.
    environment_.didEnterBackground
        .sink([this](Combine::Void) {
            const double t = now();
            const double d = t - timeStamp;
            if (d > 0) durations += d;
            timeStamp = t;
        })
        .store(cancels);
}

std::optional<double> ForegroundTimer::stop() {
    if (!started) return std::nullopt;
    started = false;
    cancels.clear();
    // In the background the last segment is already in durations; only an active application has
    // an open one. Start at 10, background at 14, foreground at 20, stop at 23 gives 4 + 3 = 7.
    if (environment_.isApplicationActive && environment_.isApplicationActive()) {
        const double d = now() - timeStamp;
        return d > 0 ? durations + d : durations;
    }
    return durations;
}
