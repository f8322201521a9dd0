/*
 * Maps the recogniser's state changes to two closures: the constructor registers one target, which
 * reads state() on each call and runs the matching closure.
 */
#include "src/foundation/LongPress.hpp"

using UIKit::UIGestureRecognizerState;

LongPress::LongPress(bool isExclusive, std::function<void()> onLongPress,
                     std::function<void()> onLongPressCompletion)
    : exclusive(isExclusive),
      onLongPress_(std::move(onLongPress)),
      onLongPressCompletion_(std::move(onLongPressCompletion)) {
    addTarget([this](UIKit::UIGestureRecognizer&) { onLongPressAction(); });
}

std::shared_ptr<LongPress> LongPress::make(bool exclusive, std::function<void()> onLongPress,
                                           std::function<void()> onLongPressCompletion) {
    auto press =
        std::make_shared<LongPress>(exclusive, std::move(onLongPress), std::move(onLongPressCompletion));
    // Set here and not in the constructor, because no shared_ptr to the object exists until
    // make_shared returns. The aliasing form shares press's reference count; a second count made
    // from the raw pointer would delete the object twice.
    press->delegate = std::shared_ptr<UIKit::UIGestureRecognizerDelegate>(press, press.get());
    return press;
}

bool LongPress::shouldRecognizeSimultaneously(UIKit::UIGestureRecognizer&, UIKit::UIGestureRecognizer&) {
    return !exclusive;
}

void LongPress::onLongPressAction() {
    switch (state()) {
        case UIGestureRecognizerState::began:
            if (onLongPress_) onLongPress_();
            return;
        case UIGestureRecognizerState::ended:
        case UIGestureRecognizerState::cancelled:
        case UIGestureRecognizerState::failed:
            // Calling an empty std::function throws, and make() leaves the completion empty by
            // default, hence the test.
            if (onLongPressCompletion_) onLongPressCompletion_();
            return;
        default:
            return;
    }
}
