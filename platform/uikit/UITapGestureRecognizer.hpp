#pragma once

#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"

namespace UIKit {

// Recognises when the required number of taps end close together in time and place.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    static std::shared_ptr<UITapGestureRecognizer> make(Action action) {
        return std::make_shared<UITapGestureRecognizer>(std::move(action));
    }

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    // A finger that moves farther than this from where it went down is not a tap.
    CGFloat allowableMovement = 10;
    // The longest pause between taps of a multi-tap and the longest press of one tap.
    double maximumTapInterval = 0.35;
    double maximumPressDuration = 0.75;
    // The pointer buttons a tap is made with.
    UIEventButtonMask buttonMaskRequired = UIEventButtonMask::primary;
    bool acceptsButtonMask(UIEventButtonMask mask) const override { return mask == buttonMaskRequired; }

    void touchesBegan(const std::set<UITouch*>& touches, const UIEvent& event) override;
    void touchesMoved(const std::set<UITouch*>& touches, const UIEvent& event) override;
    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent& event) override;
    void timeDidAdvance(double timestamp) override;
    void reset() override;

private:
    int taps_ = 0;
    CGPoint start_;
    double downTime_ = 0;
    double deadline_ = -1;
    bool down_ = false;
};

}  // namespace UIKit
