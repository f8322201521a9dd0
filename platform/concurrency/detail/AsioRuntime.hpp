#pragma once
// Private to platform/concurrency: the process-wide Asio contexts behind the executors.
// Nothing outside this folder includes it.

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <functional>

namespace Concurrency::detail {

// The main thread's loop (run by MainActor::run*), never destroyed.
boost::asio::io_context& mainContext();

// The shared background pool: a context run by threads of its own (named vt-pool), never destroyed.
// Its threads start as work needs them, up to the pool's size: whoever hands the pool a unit of work
// (a job, or a strand that has work queued) calls poolWorkQueued() first and poolWorkDone() once
// it is over, and a thread starts whenever more units are out than threads run.
boost::asio::io_context& globalPool();
void poolWorkQueued();
void poolWorkDone();

// One thread that owns every timer. fire(cancelled) runs on that thread, exactly once.
std::uint64_t startTimer(std::chrono::nanoseconds delay, std::function<void(bool cancelled)> fire);
void cancelTimer(std::uint64_t id);

}  // namespace Concurrency::detail
