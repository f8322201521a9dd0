#pragma once

#include "platform/concurrency/Executor.hpp"
#include "platform/net/PathSource.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace Net {

// Follows a path source and hands each new path to its handler on the queue it was started on.
// currentPath() may be read from any thread.
class NWPathMonitor {
public:
    using UpdateHandler = std::function<void(const NWPath&)>;

    explicit NWPathMonitor(PathSourceRef source = makeSystemPathSource());
    ~NWPathMonitor();
    NWPathMonitor(const NWPathMonitor&) = delete;
    NWPathMonitor& operator=(const NWPathMonitor&) = delete;

    // Set before start().
    void setPathUpdateHandler(UpdateHandler handler);
    void start(Concurrency::ExecutorRef queue);
    // No handler call starts after cancel() returns.
    void cancel();

    // The last path the source reported (unsatisfied before the first).
    NWPath currentPath() const;

    struct State;

private:
    PathSourceRef source_;
    std::shared_ptr<State> state_;
};

}  // namespace Net
