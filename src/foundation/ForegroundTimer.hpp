#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/Publisher.hpp"

#include <functional>
#include <optional>

// A stopwatch that counts only while the application is in the foreground. Start and
// stop it on the main thread; the lifecycle notifications arrive there.
class ForegroundTimer {
public:
    // What the timer reads of the application. The defaults come from environmentProvider(), which the
    // application shell sets (the will-enter-foreground and did-enter-background notifications, the
    // application state, the media clock).
    struct Environment {
        Combine::Publisher<Combine::Void> willEnterForeground = Combine::Empty<Combine::Void>();
        Combine::Publisher<Combine::Void> didEnterBackground = Combine::Empty<Combine::Void>();
        std::function<bool()> isApplicationActive = [] { return true; };
        std::function<double()> mediaTime;  // seconds; Concurrency::currentMediaTime when empty
    };
    static std::function<Environment()>& environmentProvider();

    ForegroundTimer();
    explicit ForegroundTimer(Environment environment);
    virtual ~ForegroundTimer() = default;
    ForegroundTimer(const ForegroundTimer&) = delete;
    ForegroundTimer& operator=(const ForegroundTimer&) = delete;

    // Starts counting from 0 (also when already started; earlier subscriptions stay).
    virtual void start();
    // Ends the count: the foreground seconds, or nullopt when the timer was not started.
    virtual std::optional<double> stop();

    bool isStarted() const { return started; }

    Combine::Cancellables cancels;
    double durations = 0;
    double timeStamp = 0;
    bool started = false;

private:
    double now() const;
    Environment environment_;
};
