/*
 * Hit-tests one touch at touch-down and stores the result for others to read after this recogniser
 * has failed.
 */
#include "src/Views/UIKit/TouchIntentionRecognizer.hpp"

#include "platform/uikit/UITouch.hpp"

void TouchIntentionRecognizer::touchesBegan(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent&) {
    auto* owner = view();
    if (owner && !touches.empty()) {
        const UIKit::CGPoint location = (*touches.begin())->locationInView(owner);
        const auto hit = owner->hitTest(location, nullptr);
        intention_.touchBegan(hit && TouchIntention::isOnButton(hit.get()), location);
    } else {
        // Clearing keeps an earlier touch's record from being read for this one.
        intention_.clear();
    }
    setState(UIKit::UIGestureRecognizerState::failed);
}
