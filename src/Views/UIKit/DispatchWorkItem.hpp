#pragma once

#include <functional>
#include <memory>

#include "platform/concurrency/Executor.hpp"

// A cancellable unit of deferred main-queue work.
class DispatchWorkItem : public std::enable_shared_from_this<DispatchWorkItem> {
public:
    explicit DispatchWorkItem(std::function<void()> body) : body_(std::move(body)) {}
    static std::shared_ptr<DispatchWorkItem> make(std::function<void()> body) {
        return std::make_shared<DispatchWorkItem>(std::move(body));
    }

    void perform();
    // A cancelled item does not run; one waiting on the main actor's timer is let go at once.
    void cancel();
    bool isCancelled() const { return cancelled_; }

    // Runs the item on the next turn of the main queue, or once the delay has passed, on the
    // animation clock: headless tests step it together with the animations it starts. The queue keeps
    // the item alive until it runs.
    void scheduleOnMainQueue();
    void scheduleOnMainQueue(double afterSeconds);
    // Runs the item on the main actor once the delay has passed, by its timer (which tests drive
    // with manual time), whatever the animation clock does.
    void scheduleOnMainActor(double afterSeconds);

    // The gap that stands for "the next turn" on the stepped clock.
    static constexpr double nextTurn = 1e-6;

private:
    std::function<void()> body_;
    bool cancelled_ = false;
    Concurrency::TimerToken timer_;
};
