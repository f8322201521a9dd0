#pragma once

#include <functional>

#include "platform/uikit/UILongPressGestureRecognizer.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/events/VTEventProperties.hpp"

// One hold-to-talk recogniser of the composer: a long press that the finger may move anywhere
// during, with callbacks for every action, for each touch-down and for touches that end on a
// failed press. `area` tells which recogniser it is.
class InputAreaView::VoiceGesture : public UIKit::UILongPressGestureRecognizer {
  public:
    explicit VoiceGesture(VTEvent::Properties::GestureArea area);

    std::function<void(VoiceGesture&)> onLongPress;
    std::function<void()> onTouchesEndedAndFailed;
    std::function<void()> onTouchesBegan;
    const VTEvent::Properties::GestureArea area;

    void touchesBegan(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent& event) override;
    void touchesEnded(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent& event) override;

    // Ends or cancels a running press from outside the touches. A recogniser that is not in a
    // press has nothing to end, and stays ready for the next one.
    void finishPress(UIKit::UIGestureRecognizerState state);
};
