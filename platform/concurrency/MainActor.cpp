#include "platform/concurrency/MainActor.hpp"

#include "platform/concurrency/detail/AsioRuntime.hpp"

#include <boost/asio/post.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

void requireMainThread(const char* what) {
    if (MainActor::isCurrent()) return;
    std::fprintf(stderr, "MainActor::%s called off the main thread\n", what);
    std::abort();
}

}  // namespace

const ExecutorRef& MainActor::executor() {
    static const ExecutorRef executor = std::make_shared<MainExecutor>();
    return executor;
}

void MainActor::post(Job job) { executor()->post(std::move(job)); }

TimerToken MainActor::postAfter(std::chrono::nanoseconds delay, Job job) {
    return scheduleAfter(executor(), delay, std::move(job));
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
    stopRequested.store(false);
    while (!stopRequested.load()) {
        if (io.stopped()) io.restart();
        io.run_one_for(std::chrono::milliseconds(50));
    }
}

void MainActor::stop() {
    stopRequested.store(true);
    post([] {});
}

}  // namespace Concurrency
