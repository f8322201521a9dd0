#pragma once

#include "platform/uikit/UIGestureRecognizer.hpp"

namespace UIKit {

// Begins once the finger has moved past a small distance; reports translation and velocity.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    static std::shared_ptr<UIPanGestureRecognizer> make(Action action) {
        return std::make_shared<UIPanGestureRecognizer>(std::move(action));
    }

    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 10;
    CGFloat hysteresis = 10;

    // Since the touch went down, in the coordinates of the given view (null: the window).
    CGPoint translationInView(const UIView* view) const;
    void setTranslation(CGPoint translation, const UIView* view);
    // Points per second, from the latest movements.
    CGPoint velocityInView(const UIView* view) const;

    void touchesBegan(const std::set<UITouch*>& touches, const UIEvent& event) override;
    void touchesMoved(const std::set<UITouch*>& touches, const UIEvent& event) override;
    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent& event) override;
    void reset() override;

private:
    CGPoint origin_;      // window coordinates the translation is measured from
    CGPoint current_;
    CGPoint lastPoint_;
    double lastTime_ = 0;
    CGPoint velocity_;    // window coordinates
};

}  // namespace UIKit
