#include "src/Views/UIKit/DispatchWorkItem.hpp"

#include "platform/uikit/UIAnimationClock.hpp"

void DispatchWorkItem::perform() {
    if (cancelled_ || !body_) return;
    body_();
}

void DispatchWorkItem::scheduleOnMainQueue() { scheduleOnMainQueue(nextTurn); }

void DispatchWorkItem::scheduleOnMainQueue(double afterSeconds) {
    auto self = shared_from_this();
    UIKit::UIAnimationClock::schedule(afterSeconds > nextTurn ? afterSeconds : nextTurn, [self] { self->perform(); });
}
