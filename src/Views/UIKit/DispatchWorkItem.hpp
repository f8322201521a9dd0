#pragma once

#include <functional>
#include <memory>

// A cancellable unit of deferred main-queue work. The kit's timers run on the animation clock,
// so headless tests step them together with the animations they start.
class DispatchWorkItem : public std::enable_shared_from_this<DispatchWorkItem> {
public:
    explicit DispatchWorkItem(std::function<void()> body) : body_(std::move(body)) {}
    static std::shared_ptr<DispatchWorkItem> make(std::function<void()> body) {
        return std::make_shared<DispatchWorkItem>(std::move(body));
    }

    void perform();
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    // Runs the item on the next turn of the main queue, or once the delay has passed. The queue
    // keeps the item alive until it runs.
    void scheduleOnMainQueue();
    void scheduleOnMainQueue(double afterSeconds);

    // The gap that stands for "the next turn" on the stepped clock.
    static constexpr double nextTurn = 1e-6;

private:
    std::function<void()> body_;
    bool cancelled_ = false;
};
