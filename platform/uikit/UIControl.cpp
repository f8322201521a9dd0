/*
 * Follows one touch sequence at a time and turns it into control events, keeping the highlight in
 * step with whether the finger counts as inside. The touch methods share tracking_, set by
 * touchesBegan() on an enabled control and cleared on end or cancel; without it the later methods
 * do nothing. Events reach the registered handlers through sendActions(), and state changes are
 * announced through stateDidChange().
 */
#include "platform/uikit/UIControl.hpp"

#include "platform/uikit/UITouch.hpp"

namespace UIKit {

void UIControl::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Cleared directly and not through setHighlighted(), so that disabling a highlighted control
    // calls stateDidChange() once, not twice.
    if (!enabled) highlighted_ = false;
    stateDidChange();
}

void UIControl::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

// Combines the flags as bits: a control that is disabled and selected gives 2 | 4 = 6, and one
// with no flag set and enabled gives normal, 0.
UIControlState UIControl::state() const {
    unsigned s = 0;
    if (highlighted_) s |= static_cast<unsigned>(UIControlState::highlighted);
    if (!enabled_) s |= static_cast<unsigned>(UIControlState::disabled);
    if (selected_) s |= static_cast<unsigned>(UIControlState::selected);
    return static_cast<UIControlState>(s);
}

std::uint64_t UIControl::addAction(Action action, UIControlEvents events) {
    const auto token = nextToken_++;
    // An empty action is not stored but still uses up a token, and removing that token does
    // nothing.
    if (action) actions_.push_back({token, events, std::move(action)});
    return token;
}

void UIControl::removeAction(std::uint64_t token) {
    std::erase_if(actions_, [&](const Entry& e) { return e.token == token; });
}

void UIControl::removeAllActions() { actions_.clear(); }

void UIControl::sendActions(UIControlEvents events) {
    // A handler may drop the last reference to the control, so this one holds it until the loop
    // ends.
    auto keep = weak_from_this().lock();
    // Handlers can add or remove actions while the copy is walked. One removed during the pass
    // still runs in it, and one added waits for the next event.
    const auto snapshot = actions_;
    for (const auto& e : snapshot)
        if (intersects(e.events, events)) e.action(*this);
}

bool UIControl::insideWithSlop(CGPoint p) const {
    // Negative insets grow the rectangle: with a slop of 70, bounds 100 wide starting at 0 accept
    // x from -70 to about 170. The second test keeps the plain bounds inside even if touchSlop is
    // negative.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(p) || bounds().contains(p);
}

void UIControl::touchesBegan(const std::set<UITouch*>& touches, const UIEvent*) {
    if (!enabled_ || touches.empty()) return;
    tracking_ = true;
    trackingInside_ = true;
    setHighlighted(true);
    // Both events go out in one call, so a handler registered for both runs once.
    sendActions((*touches.begin())->tapCount > 1 ? UIControlEvents::touchDown | UIControlEvents::touchDownRepeat
                                                 : UIControlEvents::touchDown);
}

void UIControl::touchesMoved(const std::set<UITouch*>& touches, const UIEvent*) {
    if (!tracking_ || touches.empty()) return;
    const bool inside = insideWithSlop((*touches.begin())->locationInView(this));
    // Enter and exit are sent only on a crossing, before the drag event. A first move outside
    // sends touchDragExit and then touchDragOutside; the next one outside sends only
    // touchDragOutside.
    if (inside != trackingInside_) sendActions(inside ? UIControlEvents::touchDragEnter : UIControlEvents::touchDragExit);
    trackingInside_ = inside;
    setHighlighted(inside);
    sendActions(inside ? UIControlEvents::touchDragInside : UIControlEvents::touchDragOutside);
}

void UIControl::touchesEnded(const std::set<UITouch*>& touches, const UIEvent*) {
    if (!tracking_ || touches.empty()) return;
    tracking_ = false;
    const bool inside = insideWithSlop((*touches.begin())->locationInView(this));
    // Tracking and highlight are reset before the handlers run, so they see the control already at
    // rest.
    setHighlighted(false);
    if (inside) sendActions(UIControlEvents::touchUpInside | UIControlEvents::primaryActionTriggered);
    else sendActions(UIControlEvents::touchUpOutside);
}

void UIControl::touchesCancelled(const std::set<UITouch*>&, const UIEvent*) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActions(UIControlEvents::touchCancel);
}

}  // namespace UIKit
