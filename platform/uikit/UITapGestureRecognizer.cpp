/*
 * Counts taps as touches go down and up, staying in the possible state until enough have ended or
 * a limit is broken. Two clocks alternate: downTime_ times the press while fingers are down, and
 * deadline_ times the pause between taps. Both are checked on touch events and in timeDidAdvance,
 * so a tap can fail with no new touch.
 */
#include "platform/uikit/UITapGestureRecognizer.hpp"

#include <cmath>

#include "platform/uikit/UITouch.hpp"

namespace UIKit {

namespace {
CGFloat distance(CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
}

void UITapGestureRecognizer::touchesBegan(const std::set<UITouch*>& touches, const UIEvent& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    // A deadline of -1 means no pause is being timed, hence the test for 0 or more.
    if (deadline_ >= 0 && event.timestamp > deadline_) return setState(UIGestureRecognizerState::failed);
    if (static_cast<int>(trackedTouches().size()) > numberOfTouchesRequired)
        return setState(UIGestureRecognizerState::failed);
    const CGPoint p = locationInView(nullptr);
    // Later taps are measured from the first one, with four times the movement allowance: 40 at
    // the default of 10.
    if (taps_ > 0 && distance(p, start_) > allowableMovement * 4) return setState(UIGestureRecognizerState::failed);
    if (taps_ == 0) start_ = p;
    downTime_ = event.timestamp;
    down_ = true;
    deadline_ = -1;
}

void UITapGestureRecognizer::touchesMoved(const std::set<UITouch*>& touches, const UIEvent& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    if (distance(locationInView(nullptr), start_) > allowableMovement) setState(UIGestureRecognizerState::failed);
}

void UITapGestureRecognizer::touchesEnded(const std::set<UITouch*>& touches, const UIEvent& event) {
    const bool enoughTouches = static_cast<int>(trackedTouches().size()) >= numberOfTouchesRequired;
    UIGestureRecognizer::touchesEnded(touches, event);
    if (state() != UIGestureRecognizerState::possible || !down_) return;
    if (!trackedTouches().empty()) return;  // wait for the last finger
    down_ = false;
    if (!enoughTouches && numberOfTouchesRequired > 1) return setState(UIGestureRecognizerState::failed);
    if (event.timestamp - downTime_ > maximumPressDuration) return setState(UIGestureRecognizerState::failed);
    ++taps_;
    if (taps_ >= numberOfTapsRequired) return setState(UIGestureRecognizerState::ended);
    // With the default interval, a tap ending at 10.0 lets the next begin up to 10.35.
    deadline_ = event.timestamp + maximumTapInterval;
}

// Catches a pause that runs out or a finger held too long, neither of which need produce a touch
// event.
void UITapGestureRecognizer::timeDidAdvance(double timestamp) {
    if (state() != UIGestureRecognizerState::possible) return;
    if (deadline_ >= 0 && timestamp > deadline_) setState(UIGestureRecognizerState::failed);
    else if (down_ && timestamp - downTime_ > maximumPressDuration) setState(UIGestureRecognizerState::failed);
}

void UITapGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    taps_ = 0;
    deadline_ = -1;
    down_ = false;
}

}  // namespace UIKit
