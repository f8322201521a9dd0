#include "platform/concurrency/MainLoopWait.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/detail/AsioRuntime.hpp"

namespace Concurrency {

std::size_t MainLoopWait::runUntil(std::chrono::steady_clock::time_point deadline) {
    MainActor::assertIsolated();
    auto& io = detail::mainContext();
    if (io.stopped()) io.restart();
    return io.run_until(deadline);
}

std::size_t MainLoopWait::forJobs(std::chrono::nanoseconds timeout) {
    MainActor::assertIsolated();
    auto& io = detail::mainContext();
    if (io.stopped()) io.restart();
    const std::size_t first = io.run_one_for(timeout);
    return first == 0 ? 0 : first + MainActor::drain();
}

}  // namespace Concurrency
