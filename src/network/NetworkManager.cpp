#include "src/network/NetworkManager.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/concurrency/MainActor.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// One parked waitNetOk(). Resumed by a reachable report or by the task's cancellation, whichever
// comes first; the other finds it resumed already.
struct Waiter {
    std::mutex mutex;
    Concurrency::UnsafeContinuation<void> continuation;
    bool done = false;

    void resume() {
        std::lock_guard lock(mutex);
        done = true;
        if (continuation.valid()) continuation.resume();
    }
};

bool isReachable(NetworkManager::Status status) {
    return status == NetworkManager::Status::reachableEthernetOrWiFi ||
           status == NetworkManager::Status::reachableCellular;
}

}  // namespace

struct NetworkManager::State {
    Status status = Status::notReachable;
    std::vector<std::shared_ptr<Waiter>> waiter;

    void updateStatus(Status reported) {
        status = reported;
        if (!isReachable(reported)) return;
        auto resumed = std::move(waiter);
        waiter.clear();
        for (const auto& w : resumed) w->resume();
    }
};

NetworkManager& NetworkManager::shared() {
    static NetworkManager instance(std::make_shared<Net::NetworkReachabilityManager>());
    return instance;
}

NetworkManager::NetworkManager(std::shared_ptr<Net::NetworkReachabilityManager> reachable)
    : reachable_(std::move(reachable)), state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
    reachable_->startListening(Concurrency::MainActor::executor(), [weak](Status status) {
        Concurrency::MainActor::post([weak, status] {
            if (auto state = weak.lock()) state->updateStatus(status);
        });
    });
}

NetworkManager::~NetworkManager() { reachable_->stopListening(); }

NetworkManager::Status NetworkManager::status() const { return state_->status; }

std::size_t NetworkManager::waiterCount() const { return state_->waiter.size(); }

namespace {
Concurrency::Task<void> park(std::shared_ptr<Waiter> waiter) {
    auto body = [waiter](Concurrency::UnsafeContinuation<void> c) {
        std::lock_guard lock(waiter->mutex);
        if (waiter->done) {
            c.resume();
        } else {
            waiter->continuation = std::move(c);
        }
    };
    co_await Concurrency::withUnsafeContinuation<void>(std::move(body));
}
}  // namespace

Concurrency::Task<void> NetworkManager::waitNetOk() {
    co_await Concurrency::resumeOnMainActor();
    if (isReachable(state_->status) || Concurrency::isCancelled()) co_return;

    auto waiter = std::make_shared<Waiter>();
    state_->waiter.push_back(waiter);
    std::weak_ptr<State> weak = state_;
    auto onCancel = [waiter, weak] {
        waiter->resume();
        Concurrency::MainActor::post([waiter, weak] {
            auto state = weak.lock();
            if (!state) return;
            std::erase(state->waiter, waiter);
        });
    };
    auto parked = Concurrency::withTaskCancellationHandler(park(waiter), std::move(onCancel));
    co_await std::move(parked);
}
