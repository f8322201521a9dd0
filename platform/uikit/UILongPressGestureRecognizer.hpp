/*
 * Declares a recognizer that is driven both by touches and by the passing of time, with limits its
 * owner may change.
 */
#pragma once

#include "platform/uikit/UIGestureRecognizer.hpp"

namespace UIKit {

// Begins once a finger has stayed down long enough without moving far; continuous after that.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    static std::shared_ptr<UILongPressGestureRecognizer> make(Action action) {
        return std::make_shared<UILongPressGestureRecognizer>(std::move(action));
    }

    // In the same unit as the event timestamps it is compared with.
    double minimumPressDuration = 0.5;
    CGFloat allowableMovement = 10;
    // An exact count: fewer fingers never begin the press, more make it fail.
    int numberOfTouchesRequired = 1;

    void touchesBegan(const std::set<UITouch*>& touches, const UIEvent& event) override;
    void touchesMoved(const std::set<UITouch*>& touches, const UIEvent& event) override;
    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent& event) override;
    // Lets a press begin under a finger that doesn't move.
    void timeDidAdvance(double timestamp) override;
    void reset() override;

private:
    CGPoint start_;
    double downTime_ = -1;
};

}  // namespace UIKit
