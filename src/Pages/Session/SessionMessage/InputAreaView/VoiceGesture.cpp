/*
 * Turns a long press into callbacks for the composer. Touch-downs are announced before the base
 * class handles them, lifts that leave the press failed are reported after it has, and finishPress
 * lets outside code end a press that is running.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGesture.hpp"

#include <limits>

InputAreaView::VoiceGesture::VoiceGesture(VTEvent::Properties::GestureArea area_) : area(area_) {
    allowableMovement = std::numeric_limits<UIKit::CGFloat>::infinity();
    addTarget([this](UIKit::UIGestureRecognizer&) {
        if (onLongPress) onLongPress(*this);
    });
}

void InputAreaView::VoiceGesture::touchesBegan(const std::set<UIKit::UITouch*>& touches,
                                               const UIKit::UIEvent& event) {
    if (onTouchesBegan) onTouchesBegan();
    UILongPressGestureRecognizer::touchesBegan(touches, event);
}

void InputAreaView::VoiceGesture::touchesEnded(const std::set<UIKit::UITouch*>& touches,
                                               const UIKit::UIEvent& event) {
    // The base class goes first because it settles the state that the next check reads.
    UILongPressGestureRecognizer::touchesEnded(touches, event);
    if (state() == UIKit::UIGestureRecognizerState::failed && onTouchesEndedAndFailed)
        onTouchesEndedAndFailed();
}

void InputAreaView::VoiceGesture::finishPress(UIKit::UIGestureRecognizerState next) {
    // A press not yet recognised, or already over, returns here with its state untouched.
    const auto now = state();
    if (now != UIKit::UIGestureRecognizerState::began && now != UIKit::UIGestureRecognizerState::changed)
        return;
    setState(next);
}
