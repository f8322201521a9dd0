/*
 * Runs a stored body at most once, either on the animation clock or on the main actor's timer,
 * unless it is cancelled first.
 */
#include "src/Views/UIKit/DispatchWorkItem.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/uikit/UIAnimationClock.hpp"

void DispatchWorkItem::perform() {
    // The body goes once it has had its turn, so what it captured does not outlive it.
    auto body = std::move(body_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; a second
    // perform() then finds no body.
    body_ = nullptr;
    if (cancelled_ || !body) return;
    body();
}

void DispatchWorkItem::cancel() {
    cancelled_ = true;
    timer_.cancel();
}

void DispatchWorkItem::scheduleOnMainQueue() { scheduleOnMainQueue(nextTurn); }

void DispatchWorkItem::scheduleOnMainQueue(double afterSeconds) {
    auto self = shared_from_this();
    // Delays below nextTurn are raised to it, so 0 becomes 1e-6.
    UIKit::UIAnimationClock::schedule(afterSeconds > nextTurn ? afterSeconds : nextTurn, [self] { self->perform(); });
}

void DispatchWorkItem::scheduleOnMainActor(double afterSeconds) {
    auto self = shared_from_this();
    // The token is kept so that cancel() can drop the wait.
    timer_ = Concurrency::MainActor::postAfter(Concurrency::clampedNanoseconds(afterSeconds * 1e9),
                                               [self] { self->perform(); });
}
