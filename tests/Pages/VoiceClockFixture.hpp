#pragma once

#include <chrono>
#include <memory>
#include <set>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceClock.hpp"

// Hold-to-talk's clock for tests: time moves only when the test moves it, and the one-second tick
// fires once per whole second moved.
struct SteppedVoiceClock {
    double now = 500;
    std::multiset<double> deadlines;
    struct Ticker {
        std::function<void()> onTick;
        double next = 0;
    };
    std::vector<std::weak_ptr<Ticker>> tickers;

    static Concurrency::Task<bool> sleep(std::shared_ptr<SteppedVoiceClock> clock,
                                         std::chrono::nanoseconds duration) {
        const double deadline = clock->now + static_cast<double>(duration.count()) / 1e9;
        const auto entry = clock->deadlines.insert(deadline);
        while (clock->now < deadline) {
            const auto slept = co_await Concurrency::sleep(std::chrono::milliseconds(1));
            if (!slept) {
                clock->deadlines.erase(entry);
                co_return false;
            }
        }
        clock->deadlines.erase(entry);
        co_return true;
    }

    static VoiceClock install(const std::shared_ptr<SteppedVoiceClock>& clock) {
        VoiceClock voice;
        voice.now = [clock] { return clock->now; };
        voice.sleep = [clock](std::chrono::nanoseconds duration) { return sleep(clock, duration); };
        voice.everySecond = [clock](std::function<void()> onTick) -> std::shared_ptr<void> {
            auto ticker = std::make_shared<Ticker>(Ticker{std::move(onTick), clock->now + 1});
            clock->tickers.push_back(ticker);
            return ticker;
        };
        return voice;
    }

    // Moves time on in steps of at most 10 ms, letting every sleeper and tick that falls due run.
    void advance(double seconds) {
        const double end = now + seconds;
        while (now < end) {
            now = std::min(end, now + 0.01);
            for (const auto& weak : std::vector(tickers))
                if (const auto t = weak.lock(); t && t->next <= now + 1e-9) {
                    t->next += 1;
                    t->onTick();
                }
            settle();
        }
    }
    // Runs the loop until no sleeper is past its deadline.
    void settle() {
        Concurrency::MainActor::runUntil(
            [this] { return deadlines.empty() || *deadlines.begin() > now + 1e-9; }, std::chrono::seconds(5));
        Concurrency::MainActor::drain();
    }
};
