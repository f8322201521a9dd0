/*
 * Times a held touch and moves the recognizer through its states. A touch going down records a
 * place and a time; moves and time ticks then compare against them while the state is still
 * possible. Once the press has begun, moves report changes and lifting the last finger ends it.
 */
#include "platform/uikit/UILongPressGestureRecognizer.hpp"

#include <cmath>

#include "platform/uikit/UITouch.hpp"

namespace UIKit {

void UILongPressGestureRecognizer::touchesBegan(const std::set<UITouch*>& touches, const UIEvent& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    // One finger more than asked for fails the press at once.
    if (static_cast<int>(trackedTouches().size()) > numberOfTouchesRequired)
        return setState(UIGestureRecognizerState::failed);
    // Written again by each later touch, so a two-finger press is timed from the second finger.
    start_ = locationInView(nullptr);
    downTime_ = event.timestamp;
}

void UILongPressGestureRecognizer::touchesMoved(const std::set<UITouch*>& touches, const UIEvent& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    if (state() == UIGestureRecognizerState::possible) {
        const CGPoint p = locationInView(nullptr);
        // Distance counts in a straight line from the start: with 10 allowed, 6 across and 8 down
        // still passes.
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement)
            return setState(UIGestureRecognizerState::failed);
        timeDidAdvance(event.timestamp);
        return;
    }
    if (state() == UIGestureRecognizerState::began || state() == UIGestureRecognizerState::changed)
        setState(UIGestureRecognizerState::changed);
}

void UILongPressGestureRecognizer::touchesEnded(const std::set<UITouch*>& touches, const UIEvent& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    // While another finger stays down, the state is left as it is.
    if (!trackedTouches().empty()) return;
    if (state() == UIGestureRecognizerState::possible) timeDidAdvance(event.timestamp);
    if (state() == UIGestureRecognizerState::began || state() == UIGestureRecognizerState::changed)
        setState(UIGestureRecognizerState::ended);
    else if (state() == UIGestureRecognizerState::possible)
        setState(UIGestureRecognizerState::failed);
}

void UILongPressGestureRecognizer::timeDidAdvance(double timestamp) {
    // A negative down time means that no hold is being timed.
    if (state() != UIGestureRecognizerState::possible || downTime_ < 0) return;
    if (static_cast<int>(trackedTouches().size()) < numberOfTouchesRequired) return;
    if (timestamp - downTime_ >= minimumPressDuration) setState(UIGestureRecognizerState::began);
}

void UILongPressGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    downTime_ = -1;
}

}  // namespace UIKit
