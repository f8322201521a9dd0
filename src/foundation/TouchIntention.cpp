/*
 * Judges a drag by the time and place of the touch-down that began it. touchBegan must run first,
 * because the later questions measure from its note, and without a note no drag counts as a flick.
 * The static helpers walk the responder chain to tell what a touch landed on.
 */
#include "src/foundation/TouchIntention.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/uikit/UIButton.hpp"

#include <cmath>

void TouchIntention::touchBegan(bool onControl, UIKit::CGPoint location) {
    if (!onControl) {
        clear();
        return;
    }
    touchStartTime_ = clock()();
    touchStartLocation_ = location;
}

void TouchIntention::clear() {
    touchStartTime_.reset();
    touchStartLocation_.reset();
}

bool TouchIntention::isWithinDelay() const {
    // Without a note this is false, and a delay of exactly maximumDelay still counts.
    return touchStartTime_ && clock()() - *touchStartTime_ <= maximumDelay;
}

double TouchIntention::speed(UIKit::CGPoint location, UIKit::CGPoint velocity) const {
    const double elapsed = touchStartTime_ ? clock()() - *touchStartTime_ : 0;
    const UIKit::CGPoint start = touchStartLocation_.value_or(location);
    // With no time elapsed this divides by zero and gives infinity or not-a-number; neither is
    // less than the momentary speed, so that one is returned. Otherwise 30 points in 0.2 s average
    // 150, and with a velocity of (300, 400), length 500, the result is 150, which passes
    // minimumSpeed.
    const double average = std::hypot(location.x - start.x, location.y - start.y) / elapsed;
    const double momentary = std::hypot(velocity.x, velocity.y);
    return average < momentary ? average : momentary;
}

bool TouchIntention::isQuickFlick(UIKit::CGPoint location, UIKit::CGPoint velocity) const {
    if (!hasRecord() || !isWithinDelay()) return false;
    return speed(location, velocity) > minimumSpeed;
}

bool TouchIntention::isOnButton(const UIKit::UIView* view) {
    // The walk starts at the view itself, and a null view skips the loop and gives false.
    for (const UIKit::UIResponder* responder = view; responder; responder = responder->nextResponder()) {
        if (dynamic_cast<const UIKit::UIButton*>(responder)) return true;
    }
    return false;
}

bool TouchIntention::isInViewNamed(const UIKit::UIView* view, std::string_view className) {
    for (const UIKit::UIResponder* responder = view; responder; responder = responder->nextResponder()) {
        const auto* at = dynamic_cast<const UIKit::UIView*>(responder);
        if (at && at->className() == className) return true;
    }
    return false;
}

std::function<double()>& TouchIntention::clock() {
    static std::function<double()> clock = [] { return Concurrency::currentMediaTime(); };
    return clock;
}
