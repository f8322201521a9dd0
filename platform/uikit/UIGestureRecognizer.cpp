/*
 * Tracks the touches of one gesture, keeps their centroid, and turns state changes into calls of
 * the registered actions. The touch methods maintain a list of raw touch pointers; locationInView
 * averages that list, or uses the last stored point once it is empty. State changes go through
 * setState, which hands them to the dispatcher when one is attached and otherwise applies them at
 * once. reset clears the gesture's data but leaves actions, failure requirements and the enabled
 * flag alone.
 */
#include "platform/uikit/UIGestureRecognizer.hpp"

#include <algorithm>

#include "platform/uikit/GestureDispatcher.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

UIGestureRecognizer::UIGestureRecognizer(Action action) { addTarget(std::move(action)); }

void UIGestureRecognizer::addTarget(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Only a gesture under way is cancelled; one still in possible keeps its state.
    if (!enabled && (state_ == UIGestureRecognizerState::began || state_ == UIGestureRecognizerState::changed))
        setState(UIGestureRecognizerState::cancelled);
}

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
    if (other && other.get() != this) failureRequirements_.push_back(other);
}

// With touches at (10, 20) and (30, 40) the window point is (20, 30). The fallback to
// lastLocation_ lets a caller still read a position after the last touch was erased.
CGPoint UIGestureRecognizer::locationInView(const UIView* v) const {
    CGPoint window = lastLocation_;
    if (!touches_.empty()) {
        CGFloat x = 0, y = 0;
        for (auto* t : touches_) { x += t->locationInWindow.x; y += t->locationInWindow.y; }
        window = {x / touches_.size(), y / touches_.size()};
    }
    return v ? v->convertPointFrom(window, nullptr) : window;
}

bool UIGestureRecognizer::acceptsButtonMask(UIEventButtonMask mask) const {
    return mask == UIEventButtonMask::primary;
}

void UIGestureRecognizer::touchesBegan(const std::set<UITouch*>& touches, const UIEvent&) {
    for (auto* t : touches) {
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
        buttonMask_ = t->buttonMask;
    }
    if (!touches_.empty()) lastLocation_ = locationInView(nullptr);
}

void UIGestureRecognizer::touchesMoved(const std::set<UITouch*>&, const UIEvent&) {
    if (!touches_.empty()) lastLocation_ = locationInView(nullptr);
}

void UIGestureRecognizer::touchesEnded(const std::set<UITouch*>& touches, const UIEvent&) {
    // The centroid is stored before the ended touches are erased; afterwards the list may be empty
    // and their position lost.
    if (!touches_.empty()) lastLocation_ = locationInView(nullptr);
    for (auto* t : touches) std::erase(touches_, t);
}

void UIGestureRecognizer::touchesCancelled(const std::set<UITouch*>& touches, const UIEvent&) {
    for (auto* t : touches) std::erase(touches_, t);
    if (state_ == UIGestureRecognizerState::began || state_ == UIGestureRecognizerState::changed)
        setState(UIGestureRecognizerState::cancelled);
    else if (state_ == UIGestureRecognizerState::possible)
        setState(UIGestureRecognizerState::failed);
}

void UIGestureRecognizer::reset() {
    // Written directly rather than through setState, so neither the dispatcher nor an action hears
    // of it.
    state_ = UIGestureRecognizerState::possible;
    pendingState_.reset();
    touches_.clear();
    buttonMask_ = UIEventButtonMask::primary;
}

bool UIGestureRecognizer::canRecognizeSimultaneouslyWith(UIGestureRecognizer& other) {
    if (auto d = delegate.lock(); d && d->shouldRecognizeSimultaneously(*this, other)) return true;
    if (auto d = other.delegate.lock(); d && d->shouldRecognizeSimultaneously(other, *this)) return true;
    return false;
}

bool UIGestureRecognizer::requiresFailureOf(UIGestureRecognizer& other) {
    // An expired requirement locks to null, which never equals &other, so a destroyed recogniser
    // matches nothing.
    for (auto& w : failureRequirements_)
        if (w.lock().get() == &other) return true;
    if (auto d = delegate.lock(); d && d->shouldRequireFailureOf(*this, other)) return true;
    if (auto d = other.delegate.lock(); d && d->shouldBeRequiredToFailBy(other, *this)) return true;
    return false;
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    if (dispatcher_) {
        dispatcher_->requestState(*this, state);
        return;
    }
    // Outside touch dispatch (tests drive recognisers by hand): take the state as it comes.
    const bool acts = state != UIGestureRecognizerState::possible && state != UIGestureRecognizerState::failed;
    state_ = state;
    if (acts) sendActions();
}

void UIGestureRecognizer::sendActions() {
    // An action may drop the last outside reference to this recogniser or change its targets: keep
    // holds the object until the loop ends, and the copied list keeps the iteration valid.
    auto keep = shared_from_this();
    const auto actions = actions_;
    for (const auto& a : actions) a(*this);
}

}  // namespace UIKit
