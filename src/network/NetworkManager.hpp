#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"

#include <memory>

// Lets a task wait until the network is reachable. Reports of the default route's reachability are
// applied on the main actor, one turn of the main queue after they arrive; waiters resume in the
// order they came.
class NetworkManager {
public:
    using Status = Net::NetworkReachabilityManager::Status;

    static NetworkManager& shared();

    explicit NetworkManager(std::shared_ptr<Net::NetworkReachabilityManager> reachable);
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // Returns at once when the last report was reachable; otherwise waits for a reachable report.
    // Hops to the main actor. Ends early, without the network, when the waiting task is cancelled.
    Concurrency::Task<void> waitNetOk();

    // Main actor.
    Status status() const;
    std::size_t waiterCount() const;

    struct State;

private:
    std::shared_ptr<Net::NetworkReachabilityManager> reachable_;
    std::shared_ptr<State> state_;
};
