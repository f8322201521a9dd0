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
boost::asio::io_context& globalPool();

// One thread that owns every timer. fire(cancelled) runs on that thread, exactly once.
std::uint64_t startTimer(std::chrono::nanoseconds delay, std::function<void(bool cancelled)> fire);
void cancelTimer(std::uint64_t id);

}  // namespace Concurrency::detail
