#pragma once

#include "platform/concurrency/Executor.hpp"

#include <chrono>
#include <functional>
#include <source_location>

namespace Concurrency {

// The main actor: the main thread's event loop. All UI, session and stream state lives on it.
// Posting is safe from any thread; posted jobs run on the main thread in posting order whenever the
// loop runs (MainActor::run() in the program, runUntil() and friends in tests).
class MainActor {
public:
    static const ExecutorRef& executor();

    // Queues job on the main loop (from any thread, also from the main thread itself).
    static void post(Job job);
    // Queues job on the main loop once delay has passed (the counterpart of asyncAfter).
    static TimerToken postAfter(std::chrono::nanoseconds delay, Job job);

    // For tests: while manual time is on, the delays of postAfter pass only through advanceTime(), so
    // timed behaviour runs on a clock the test moves. Turning it off drops the timers still waiting.
    static void setManualTime(bool on);
    static bool isManualTime();
    // Moves manual time forward; each timer that falls due is queued on the loop in due order, and
    // the loop is drained after each one (main thread only).
    static void advanceTime(std::chrono::nanoseconds by);

    // True on the main thread: the thread that runs the main loop (the process's initial thread).
    static bool isCurrent();
    // Stops the process with a message naming the caller when not on the main thread.
    static void assertIsolated(std::source_location where = std::source_location::current());

    // Runs the loop on the main thread until predicate() holds (checked before each job and after each
    // one) or the time limit passes. Returns whether the predicate held. The default limit only stops
    // a wait that would never end: a loaded machine may take long for what is waited for.
    static bool runUntil(const std::function<bool()>& predicate,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Runs the loop for the given time, then returns.
    static void runFor(std::chrono::milliseconds duration);
    // Runs every job that is ready now, and those they post, until none is ready. Returns the count.
    static std::size_t drain();

    // The program's main loop: runs until stop() is called (from any thread).
    static void run();
    static void stop();
};

}  // namespace Concurrency
