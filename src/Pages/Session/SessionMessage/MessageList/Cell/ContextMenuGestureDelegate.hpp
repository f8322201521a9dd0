#pragma once

#include <memory>

#include "platform/uikit/UIGestureRecognizer.hpp"

class BaseMessageCell;

// Keeps a row's menu presses away from controls and switches, lets them begin only when the row
// offers a menu, and lets them run with the list's scrolling and the taps inside answer text.
class ContextMenuGestureDelegate : public UIKit::UIGestureRecognizerDelegate {
  public:
    // The cell owns this delegate and its recognisers, so it outlives them.
    explicit ContextMenuGestureDelegate(BaseMessageCell& cell) : cell_(&cell) {}

    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;
    bool shouldRecognizeSimultaneously(UIKit::UIGestureRecognizer& recognizer,
                                       UIKit::UIGestureRecognizer& other) override;

  private:
    BaseMessageCell* cell_;
};
