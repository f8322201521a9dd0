#pragma once

#include <functional>
#include <memory>

#include "platform/uikit/UILongPressGestureRecognizer.hpp"

// A long press whose begin and end are closures. It is its own delegate: unless exclusive, other
// recognisers run beside it.
class LongPress : public UIKit::UILongPressGestureRecognizer, public UIKit::UIGestureRecognizerDelegate {
  public:
    LongPress(bool exclusive, std::function<void()> onLongPress, std::function<void()> onLongPressCompletion);
    static std::shared_ptr<LongPress> make(bool exclusive, std::function<void()> onLongPress,
                                           std::function<void()> onLongPressCompletion = {});

    const bool exclusive;

    bool shouldRecognizeSimultaneously(UIKit::UIGestureRecognizer& recognizer,
                                       UIKit::UIGestureRecognizer& other) override;

  private:
    // Began: the long-press closure; ended, cancelled or failed: the completion; else nothing.
    void onLongPressAction();

    std::function<void()> onLongPress_;
    std::function<void()> onLongPressCompletion_;
};
