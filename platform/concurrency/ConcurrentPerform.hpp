#pragma once

#include <cstddef>
#include <functional>

namespace Concurrency {

// DispatchQueue.concurrentPerform(iterations:execute:): runs body(0) ... body(iterations - 1) on the
// shared pool and on the calling thread, and returns when every call has returned. The calling thread
// takes iterations too, so a caller that is itself a pool thread never waits for a free one.
// The body must not throw; the order of the calls is unspecified.
void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body);

}  // namespace Concurrency
