/*
 * Reduces network paths to a coarse status and reports changes of it to one listener. The source's
 * callback updates the shared State and posts to the queue, where the session number is checked
 * again before the listener runs. startListening() and stopListening() both raise that number,
 * which makes reports already queued for an earlier session stale.
 */
#include "platform/net/NetworkReachabilityManager.hpp"

#include <mutex>
#include <optional>

namespace Net {

struct NetworkReachabilityManager::State {
    mutable std::mutex mutex;
    Status status = Status::unknown;
    // Last status posted in this session; empty until the first, so the first path is reported
    // whatever it is.
    std::optional<Status> reported;
    std::uint64_t generation = 0;  // a new listening session drops the reports of the last one
};

NetworkReachabilityManager::NetworkReachabilityManager(PathSourceRef source)
    : source_(std::move(source)), state_(std::make_shared<State>()) {}

NetworkReachabilityManager::~NetworkReachabilityManager() { stopListening(); }

NetworkReachabilityManager::Status NetworkReachabilityManager::status(const NWPath& path) {
    if (path.status != NWPath::Status::satisfied) return Status::notReachable;
    // Only the leading interface counts: Wi-Fi first and cellular second is not cellular. A
    // satisfied path with no interfaces falls through to the last case.
    if (!path.availableInterfaces.empty() &&
        path.availableInterfaces.front().type == NWInterface::InterfaceType::cellular) {
        return Status::reachableCellular;
    }
    return Status::reachableEthernetOrWiFi;
}

void NetworkReachabilityManager::startListening(Concurrency::ExecutorRef queue, Listener listener) {
    stopListening();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state_->mutex);
        // On a new manager stopListening() has made this 1 and it now becomes 2; callbacks that
        // captured another number drop out.
        generation = ++state_->generation;
        state_->reported.reset();
    }
    std::weak_ptr<State> weak = state_;
    source_->start([weak, generation, queue = std::move(queue), listener = std::move(listener)](const NWPath& path) {
        auto state = weak.lock();
        if (!state) return;
        const Status now = NetworkReachabilityManager::status(path);
        {
            std::lock_guard lock(state->mutex);
            state->status = now;
            // A move from Wi-Fi to Ethernet maps to the same status, so it is not posted again.
            if (state->generation != generation || state->reported == now) return;
            state->reported = now;
        }
        queue->post([weak, generation, listener, now] {
            auto state = weak.lock();
            if (!state) return;
            {
                std::lock_guard lock(state->mutex);
                if (state->generation != generation) return;
            }
            // Called without the lock, so the listener may ask for status() or stop listening.
            listener(now);
        });
    });
}

void NetworkReachabilityManager::stopListening() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->generation;
    }
    // Must stay outside the lock: stop() waits for a running callback, and that callback needs the
    // mutex to finish.
    source_->stop();
}

NetworkReachabilityManager::Status NetworkReachabilityManager::status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
}

bool NetworkReachabilityManager::isReachable() const {
    const auto s = status();
    return s == Status::reachableEthernetOrWiFi || s == Status::reachableCellular;
}

}  // namespace Net
