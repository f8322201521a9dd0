#pragma once

#include "platform/concurrency/Executor.hpp"
#include "platform/net/PathSource.hpp"

#include <functional>
#include <memory>

namespace Net {

// Reachability of the default route, reported on a chosen queue whenever it changes (and once at
// the start of listening).
class NetworkReachabilityManager {
public:
    enum class Status { unknown, notReachable, reachableEthernetOrWiFi, reachableCellular };
    using Listener = std::function<void(Status)>;

    explicit NetworkReachabilityManager(PathSourceRef source = makeSystemPathSource());
    ~NetworkReachabilityManager();
    NetworkReachabilityManager(const NetworkReachabilityManager&) = delete;
    NetworkReachabilityManager& operator=(const NetworkReachabilityManager&) = delete;

    // Replaces an earlier listener.
    void startListening(Concurrency::ExecutorRef queue, Listener listener);
    void stopListening();

    // The last status seen (unknown before the first path).
    Status status() const;
    bool isReachable() const;

    static Status status(const NWPath& path);

    struct State;

private:
    PathSourceRef source_;
    std::shared_ptr<State> state_;
};

}  // namespace Net
