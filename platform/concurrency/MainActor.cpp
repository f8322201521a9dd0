/*
 * Runs the main thread's jobs on one io_context, in timed, open-ended and drain-until-empty forms
 * that abort the process when called from another thread. Delayed jobs normally go through
 * scheduleAfter; under manual time they wait in a mutex-guarded map until advanceTime moves the
 * clock, posts each due job and drains the loop. A stopped context runs no handlers, so the loop
 * functions restart it first.
 */
#include "platform/concurrency/MainActor.hpp"

#include "platform/concurrency/detail/AsioRuntime.hpp"
#include "platform/concurrency/detail/TimerState.hpp"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Concurrency {

namespace asio = boost::asio;

namespace {

// Static initialisation runs on the process's initial thread, which is the main thread.
const std::thread::id kMainThread = std::this_thread::get_id();
std::atomic<bool> stopRequested{false};

class MainExecutor final : public Executor {
public:
    void post(Job job) override {
        asio::post(detail::mainContext(), [job = std::make_shared<Job>(std::move(job))] { (*job)(); });
    }
    bool isCurrent() const override { return MainActor::isCurrent(); }
    const char* name() const override { return "main"; }
};

// Timers of postAfter while manual time is on, by due time and then by the order they were made.
struct ManualClock {
    std::mutex mutex;
    bool on = false;
    std::chrono::nanoseconds now{0};
    // Makes each key unique, so that emplace does not refuse a second timer due at the same
    // instant.
    std::uint64_t made = 0;
    struct Waiting {
        std::shared_ptr<TimerToken::State> state;
        Job job;
    };
    std::map<std::pair<std::chrono::nanoseconds, std::uint64_t>, Waiting> waiting;
};

ManualClock& manualClock() {
    static ManualClock* const clock = new ManualClock;  // NOLINT: process lifetime
    return *clock;
}

void requireMainThread(const char* what) {
    if (MainActor::isCurrent()) return;
    std::fprintf(stderr, "MainActor::%s called off the main thread\n", what);
    std::abort();
}

}  // namespace

const ExecutorRef& MainActor::executor() {
    // Never destroyed: reader threads may still post while the program ends.
    static const ExecutorRef* const executor = new ExecutorRef(std::make_shared<MainExecutor>());  // NOLINT
    return *executor;
}

void MainActor::post(Job job) { executor()->post(std::move(job)); }

TimerToken MainActor::postAfter(std::chrono::nanoseconds delay, Job job) {
    auto& clock = manualClock();
    {
        const std::lock_guard lock(clock.mutex);
        if (clock.on) {
            auto state = std::make_shared<TimerToken::State>();
            // A negative delay counts as zero, so no timer is due before the present manual time.
            // With now at 100 ms, a delay of 50 ms is due at 150 ms.
            const auto due = clock.now + std::max(delay, std::chrono::nanoseconds(0));
            clock.waiting.emplace(std::pair(due, clock.made++), ManualClock::Waiting{state, std::move(job)});
            return TimerToken(state);
        }
    }
    return scheduleAfter(executor(), delay, std::move(job));
}

void MainActor::setManualTime(bool on) {
    auto& clock = manualClock();
    // Filled under the lock but destroyed after its release: destroying a job can run destructors
    // that call back into this class, and the mutex is not recursive.
    decltype(clock.waiting) dropped;
    {
        const std::lock_guard lock(clock.mutex);
        clock.on = on;
        clock.now = std::chrono::nanoseconds(0);
        dropped.swap(clock.waiting);
    }
}

bool MainActor::isManualTime() {
    auto& clock = manualClock();
    const std::lock_guard lock(clock.mutex);
    return clock.on;
}

void MainActor::advanceTime(std::chrono::nanoseconds by) {
    requireMainThread("advanceTime");
    auto& clock = manualClock();
    std::chrono::nanoseconds target;
    {
        const std::lock_guard lock(clock.mutex);
        // Fixed before the loop, so timers made by the jobs themselves still run in this call if
        // they fall due by then. Advancing 100 ms from 0, a timer at 30 ms that makes another with
        // a delay of 50 ms gets both run, at 30 and 80.
        target = clock.now + std::max(by, std::chrono::nanoseconds(0));
    }
    for (;;) {
        ManualClock::Waiting next;
        {
            const std::lock_guard lock(clock.mutex);
            const auto first = clock.waiting.begin();
            if (first == clock.waiting.end() || first->first.first > target) {
                clock.now = target;
                break;
            }
            clock.now = first->first.first;
            next = std::move(first->second);
            clock.waiting.erase(first);
        }
        // Cancelling leaves the entry in the map, so the flag is tested here, and again when the
        // posted job runs, because a job ahead of it in the queue may cancel it.
        if (next.state->cancelled.load()) continue;
        post([state = std::move(next.state), job = std::move(next.job)]() mutable {
            if (!state->cancelled.load()) job();
        });
        drain();
    }
    // Jobs already queued run even when no timer fell due.
    drain();
}

bool MainActor::isCurrent() { return std::this_thread::get_id() == kMainThread; }

void MainActor::assertIsolated(std::source_location where) {
    if (isCurrent()) return;
    std::fprintf(stderr, "%s:%u: %s must run on the main actor\n", where.file_name(),
                 static_cast<unsigned>(where.line()), where.function_name());
    std::abort();
}

bool MainActor::runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    requireMainThread("runUntil");
    auto& io = detail::mainContext();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The predicate is tested before the deadline, so one that already holds returns true even
    // with a zero timeout.
    while (!predicate()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        if (io.stopped()) io.restart();
        // Wake at least every 10 ms, so that a predicate made true by another thread is seen promptly.
        io.run_one_for(std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(10)));
    }
    return true;
}

void MainActor::runFor(std::chrono::milliseconds duration) {
    requireMainThread("runFor");
    auto& io = detail::mainContext();
    if (io.stopped()) io.restart();
    io.run_for(duration);
}

std::size_t MainActor::drain() {
    requireMainThread("drain");
    auto& io = detail::mainContext();
    std::size_t total = 0;
    for (;;) {
        if (io.stopped()) io.restart();
        const auto ran = io.poll();
        if (ran == 0) return total;
        total += ran;
    }
}

void MainActor::run() {
    requireMainThread("run");
    auto& io = detail::mainContext();
    // Cleared on entry, so the loop can run again after a stop; a stop made before this point is
    // forgotten.
    stopRequested.store(false);
    while (!stopRequested.load()) {
        if (io.stopped()) io.restart();
        io.run_one_for(std::chrono::milliseconds(50));
    }
}

void MainActor::stop() {
    stopRequested.store(true);
    // The empty job wakes a loop that is waiting in run_one_for, so it sees the flag at once
    // instead of after up to 50 ms.
    post([] {});
}

}  // namespace Concurrency
