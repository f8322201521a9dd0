/*
 * Turns tracked touches into a translation and a smoothed velocity, both kept in window
 * coordinates and converted to a view's coordinates only when read. A touch going down sets the
 * origin, moves update the samples and start the gesture once the finger has gone far enough, and
 * lifting the last finger ends or fails it. Each handler calls the base class first, because the
 * touch count and location used afterwards come from there.
 */
#include "platform/uikit/UIPanGestureRecognizer.hpp"

#include <cmath>

#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

namespace {
// Window vectors into a view's coordinates: only the linear part of the mapping applies.
CGPoint vectorInView(CGPoint v, const UIView* view) {
    if (!view) return v;
    // Mapping both the zero point and the vector's tip and subtracting cancels the view's
    // position, leaving just scale and rotation.
    const CGPoint a = view->convertPointFrom({0, 0}, nullptr);
    const CGPoint b = view->convertPointFrom(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
CGPoint vectorFromView(CGPoint v, const UIView* view) {
    if (!view) return v;
    const CGPoint a = view->convertPointTo({0, 0}, nullptr);
    const CGPoint b = view->convertPointTo(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
}  // namespace

CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const {
    return vectorInView({current_.x - origin_.x, current_.y - origin_.y}, view);
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view) {
    const CGPoint w = vectorFromView(translation, view);
    // Moves the origin rather than the finger: with the finger at y 300 and a translation of 20,
    // the origin becomes 280 and later moves add to the 20.
    origin_ = {current_.x - w.x, current_.y - w.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* view) const { return vectorInView(velocity_, view); }

void UIPanGestureRecognizer::touchesBegan(const std::set<UITouch*>& touches, const UIEvent& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    if (static_cast<int>(trackedTouches().size()) > maximumNumberOfTouches)
        return setState(UIGestureRecognizerState::failed);
    // An added finger within the limit also restarts the measurement here, so translation and
    // velocity return to zero.
    origin_ = current_ = lastPoint_ = locationInView(nullptr);
    lastTime_ = event.timestamp;
    velocity_ = {};
}

void UIPanGestureRecognizer::touchesMoved(const std::set<UITouch*>& touches, const UIEvent& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    const CGPoint p = locationInView(nullptr);
    const double dt = event.timestamp - lastTime_;
    // Two samples with the same timestamp would divide by zero, so the old velocity stays.
    // Otherwise an old speed of 100 and a new sample of 200 give 170.
    if (dt > 0) {
        const CGPoint v{(p.x - lastPoint_.x) / dt, (p.y - lastPoint_.y) / dt};
        // Light smoothing so one jittery sample does not decide the fling.
        velocity_ = {0.7 * v.x + 0.3 * velocity_.x, 0.7 * v.y + 0.3 * velocity_.y};
    }
    // Stored before any state change, so translationInView() already includes this move when the
    // state is set.
    lastPoint_ = p;
    lastTime_ = event.timestamp;
    current_ = p;
    if (state() == UIGestureRecognizerState::possible) {
        if (static_cast<int>(trackedTouches().size()) < minimumNumberOfTouches) return;
        // The origin stays put on beginning, so the first translation reported includes the
        // distance used up here; a move of 6 by 8 points is exactly 10 and begins.
        if (std::hypot(p.x - origin_.x, p.y - origin_.y) >= hysteresis) setState(UIGestureRecognizerState::began);
        return;
    }
    if (state() == UIGestureRecognizerState::began || state() == UIGestureRecognizerState::changed)
        setState(UIGestureRecognizerState::changed);
}

void UIPanGestureRecognizer::touchesEnded(const std::set<UITouch*>& touches, const UIEvent& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    // Lifting one of several fingers leaves the gesture running.
    if (!trackedTouches().empty()) return;
    // A finger that rests before lifting ends without speed.
    if (event.timestamp - lastTime_ > 0.1) velocity_ = {};
    if (state() == UIGestureRecognizerState::began || state() == UIGestureRecognizerState::changed)
        setState(UIGestureRecognizerState::ended);
    else if (state() == UIGestureRecognizerState::possible)
        setState(UIGestureRecognizerState::failed);
}

void UIPanGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    velocity_ = {};
}

}  // namespace UIKit
