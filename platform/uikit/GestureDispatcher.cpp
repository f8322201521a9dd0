/*
 * Delivers each touch change to gesture recognisers and then to the hit view, and settles which
 * recogniser may change state. sendTouch picks the recognisers when a touch begins and uses that
 * list for its later phases. A wanted state goes through requestState, which refuses it, parks it
 * or hands it to apply; apply fails the competitors and, after a failure or cancellation, lets
 * resolvePending retry the parked ones. tracked_ holds the candidates weakly across touches, and
 * the finished ones are reset only when no touch is left.
 */
#include "platform/uikit/GestureDispatcher.hpp"

#include <algorithm>
#include <utility>

#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit {

namespace {
bool isActive(UIGestureRecognizerState s) {
    return s == UIGestureRecognizerState::began || s == UIGestureRecognizerState::changed;
}
bool isFinished(UIGestureRecognizerState s) {
    return s == UIGestureRecognizerState::ended || s == UIGestureRecognizerState::cancelled ||
           s == UIGestureRecognizerState::failed;
}
}  // namespace

// The result owns its recognisers, so callbacks made while looping over it can release one or
// change tracked_ without disturbing the loop.
std::vector<std::shared_ptr<UIGestureRecognizer>> GestureDispatcher::liveRecognizers() const {
    std::vector<std::shared_ptr<UIGestureRecognizer>> r;
    for (auto& w : tracked_)
        if (auto g = w.lock()) r.push_back(g);
    return r;
}

void GestureDispatcher::sendTouch(int id, UITouchPhase phase, CGPoint point, double timestamp,
                                  UIEventButtonMask buttons) {
    lastTime_ = timestamp;
    UITouch* touch = nullptr;
    if (phase == UITouchPhase::began) {
        auto t = std::make_unique<UITouch>();
        t->window = &window_;
        t->locationInWindow = t->previousLocationInWindow = point;
        t->timestamp = timestamp;
        t->buttonMask = buttons;
        auto hit = window_.hitTest(point, nullptr);
        t->view = hit;
        // Marking the view's share as already cancelled withholds all phases of this touch from
        // it, and keeps cancelViewTouches from sending it a cancellation for a touch it never saw.
        if (buttons != UIEventButtonMask::primary) viewCancelled_[t.get()] = true;
        // Recognisers of the hit view and its ancestors, innermost first.
        for (UIView* v = hit.get(); v; v = v->superviewPointer()) {
            for (auto& g : v->gestureRecognizers()) {
                // A recogniser that finished while other fingers are still down takes no new touch
                // until resetFinished has run.
                if (!g->isEnabled() || isFinished(g->state()) || !g->acceptsButtonMask(buttons)) continue;
                if (auto d = g->delegate.lock(); d && !d->shouldReceiveTouch(*g, *t)) continue;
                t->gestureRecognizers.push_back(g);
                // A recogniser can still be tracked from another finger or an earlier tap, and
                // must be listed only once.
                if (std::none_of(tracked_.begin(), tracked_.end(), [&](auto& w) { return w.lock() == g; }))
                    tracked_.push_back(g);
            }
        }
        touch = t.get();
        // The map owns the touch. The event, viewCancelled_ and the recognisers refer to it by raw
        // pointer, so these uses must end when the entry goes.
        touches_[id] = std::move(t);
    } else {
        auto it = touches_.find(id);
        // A later phase for an id with no touch in progress is ignored.
        if (it == touches_.end()) return;
        touch = it->second.get();
        touch->previousLocationInWindow = touch->locationInWindow;
        touch->locationInWindow = point;
        touch->timestamp = timestamp;
    }
    touch->phase = phase;

    UIEvent event;
    event.timestamp = timestamp;
    // The event lists all the touches that are down, while the set passed beside it holds only the
    // one that changed.
    for (auto& [_, t] : touches_) event.allTouches.insert(t.get());
    const std::set<UITouch*> set{touch};

    deliveringMove_ = phase == UITouchPhase::moved || phase == UITouchPhase::stationary;
    for (auto& w : touch->gestureRecognizers) {
        auto g = w.lock();
        // Checked again for each recogniser, because one earlier in this loop may have recognised
        // and failed this one.
        if (!g || !g->isEnabled() || isFinished(g->state())) continue;
        g->dispatcher_ = this;
        switch (phase) {
            case UITouchPhase::began: g->touchesBegan(set, event); break;
            case UITouchPhase::moved:
            case UITouchPhase::stationary: g->touchesMoved(set, event); break;
            case UITouchPhase::ended: g->touchesEnded(set, event); break;
            case UITouchPhase::cancelled: g->touchesCancelled(set, event); break;
        }
    }
    deliveringMove_ = false;
    // The queue is emptied before it is worked through, and deliveringMove_ is already false, so
    // requestState now acts instead of queueing again. Requests run in delivery order: if an inner
    // and an outer pan both ask to begin and may not run together, the inner one wins and the
    // outer has failed by its turn.
    for (auto& [w, state] : std::exchange(deferred_, {})) {
        // One that a peer's recognition failed meanwhile asks for nothing more.
        if (auto g = w.lock(); g && !isFinished(g->state())) requestState(*g, state);
    }

    // Comes after the recognisers on purpose. If a pan begins on this move and cancels touches in
    // the view, the view has just had touchesCancelled and must not get touchesMoved after it.
    if (auto view = touch->view.lock(); view && !viewCancelled_[touch]) {
        switch (phase) {
            case UITouchPhase::began: view->touchesBegan(set, &event); break;
            case UITouchPhase::moved:
            case UITouchPhase::stationary: view->touchesMoved(set, &event); break;
            case UITouchPhase::ended: view->touchesEnded(set, &event); break;
            case UITouchPhase::cancelled: view->touchesCancelled(set, &event); break;
        }
    }

    if (phase == UITouchPhase::ended || phase == UITouchPhase::cancelled) {
        for (auto& g : liveRecognizers()) {
            // A recogniser that outlives the touch keeps no pointer to it.
            g->touches_.erase(std::remove(g->touches_.begin(), g->touches_.end(), touch), g->touches_.end());
        }
        // The key is an address that a later touch may be given again; a flag left behind would
        // silence the view for that touch.
        viewCancelled_.erase(touch);
        touches_.erase(id);
        // Waiting for the last finger keeps a finished gesture from starting again in the middle
        // of the same multi-touch sequence.
        if (touches_.empty()) resetFinished();
    }
}

void GestureDispatcher::advanceTime(double timestamp) {
    lastTime_ = timestamp;
    for (auto& g : liveRecognizers()) {
        if (isFinished(g->state())) continue;
        g->dispatcher_ = this;
        g->timeDidAdvance(timestamp);
    }
    // With no finger down there is no touch end to trigger the reset, so a recogniser that
    // finishes on time alone is reset here.
    if (touches_.empty()) resetFinished();
}

// Only a move from possible to began or ended is contested; other changes go straight to apply.
// The contest runs in a fixed order: the view's and the delegate's consent, then gestures already
// running, then failure requirements.
void GestureDispatcher::requestState(UIGestureRecognizer& r, UIGestureRecognizerState state) {
    if (deliveringMove_) {
        deferred_.emplace_back(r.weak_from_this(), state);
        return;
    }
    const auto old = r.state_;
    // A repeated changed passes, since each one has to send the actions again.
    if (old == state && state != UIGestureRecognizerState::changed) return;
    if (old == UIGestureRecognizerState::possible &&
        (state == UIGestureRecognizerState::began || state == UIGestureRecognizerState::ended)) {
        if (r.view() && !r.view()->gestureRecognizerShouldBegin(r)) {
            apply(r, UIGestureRecognizerState::failed);
            return;
        }
        if (auto d = r.delegate.lock(); d && !d->gestureRecognizerShouldBegin(r)) {
            apply(r, UIGestureRecognizerState::failed);
            return;
        }
        const auto peers = liveRecognizers();
        // Another gesture already running wins unless both may run together.
        for (auto& o : peers) {
            if (o.get() == &r || !isActive(o->state())) continue;
            if (!r.canRecognizeSimultaneouslyWith(*o)) {
                apply(r, UIGestureRecognizerState::failed);
                return;
            }
        }
        // Wait for the recognisers this one requires to fail.
        for (auto& o : peers) {
            if (o.get() == &r || o->state() != UIGestureRecognizerState::possible) continue;
            if (r.requiresFailureOf(*o)) {
                // The recogniser stays possible and only remembers its wish. A single tap that
                // requires a double tap to fail parks its ended here, and resolvePending asks
                // again once the double tap has failed.
                r.pendingState_ = state;
                return;
            }
        }
    }
    apply(r, state);
}

void GestureDispatcher::apply(UIGestureRecognizer& r, UIGestureRecognizerState state) {
    // The actions may drop the last other reference to the recogniser, which is still in use after
    // them.
    auto keep = r.shared_from_this();
    const auto old = r.state_;
    r.state_ = state;
    r.pendingState_.reset();
    // Began is the start of a continuous gesture; ended straight from possible is a discrete one
    // such as a tap. Both count as the moment of recognition.
    const bool recognizing = old == UIGestureRecognizerState::possible &&
                             (state == UIGestureRecognizerState::began || state == UIGestureRecognizerState::ended);
    if (recognizing) {
        // Competitors that cannot run alongside fail; those waiting on this one fail too.
        for (auto& o : liveRecognizers()) {
            if (o.get() == &r) continue;
            if (o->state() == UIGestureRecognizerState::possible && !r.canRecognizeSimultaneouslyWith(*o)) {
                o->state_ = UIGestureRecognizerState::failed;
                // Drops a parked request too, so that a competitor that has lost keeps no wish for
                // later.
                o->pendingState_.reset();
            }
        }
        // Runs before the actions, so the views have had their cancellation by the time an action
        // handler is called.
        if (r.cancelsTouchesInView) cancelViewTouches(r);
    }
    // Failure is silent, but a cancelled gesture does send its actions, so handlers must expect
    // that state.
    if (state != UIGestureRecognizerState::failed && state != UIGestureRecognizerState::possible) r.sendActions();
    if (state == UIGestureRecognizerState::failed || state == UIGestureRecognizerState::cancelled) resolvePending();
}

void GestureDispatcher::resolvePending() {
    for (auto& g : liveRecognizers()) {
        // Looked up afresh for each one, because granting an earlier request in this loop can fail
        // a later recogniser.
        if (!g->pendingState_ || g->state() != UIGestureRecognizerState::possible) continue;
        bool waiting = false;
        for (auto& o : liveRecognizers())
            if (o != g && o->state() == UIGestureRecognizerState::possible && g->requiresFailureOf(*o)) waiting = true;
        if (waiting) continue;
        auto pending = *g->pendingState_;
        // Cleared before asking, as requestState may park the same wish again or refuse it; the
        // consent checks are run once more.
        g->pendingState_.reset();
        requestState(*g, pending);
    }
}

void GestureDispatcher::cancelViewTouches(UIGestureRecognizer& r) {
    for (auto& [_, t] : touches_) {
        const bool mine = std::any_of(t->gestureRecognizers.begin(), t->gestureRecognizers.end(),
                                      [&](auto& w) { return w.lock().get() == &r; });
        // Only touches this recogniser received are affected, and each view hears of the
        // cancellation once per touch.
        if (!mine || viewCancelled_[t.get()]) continue;
        viewCancelled_[t.get()] = true;
        if (auto view = t->view.lock()) {
            UIEvent event;
            event.timestamp = lastTime_;
            event.allTouches.insert(t.get());
            view->touchesCancelled({t.get()}, &event);
        }
    }
}

// Finished recognisers are reset and dropped from tracked_; the others stay, so a multi-tap
// survives the pause between its taps. Expired entries vanish as the list is rebuilt.
void GestureDispatcher::resetFinished() {
    std::vector<std::weak_ptr<UIGestureRecognizer>> keep;
    for (auto& g : liveRecognizers()) {
        if (isFinished(g->state())) {
            g->reset();
            g->dispatcher_ = nullptr;
        } else if (g->state() == UIGestureRecognizerState::possible && g->pendingState_) {
            keep.push_back(g);
        } else if (g->state() == UIGestureRecognizerState::possible) {
            // Still waiting (a multi-tap between taps).
            keep.push_back(g);
        } else {
            keep.push_back(g);
        }
    }
    tracked_ = std::move(keep);
}

}  // namespace UIKit
