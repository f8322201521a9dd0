/*
 * Records, at touch-down, whether a touch landed on a button or in the composer, then lets the
 * normal pan handling run. A touch elsewhere passes false for that flag.
 */
#include "src/Views/UIKit/SideViewController/SlideGestureRecognizer.hpp"

#include "platform/uikit/UITouch.hpp"

void SlideGestureRecognizer::touchesBegan(const std::set<UIKit::UITouch*>& touches,
                                          const UIKit::UIEvent& event) {
    const auto* owner = view();
    if (!touches.empty() && owner) {
        const UIKit::CGPoint location = (*touches.begin())->locationInView(owner);
        const auto hit = const_cast<UIKit::UIView*>(owner)->hitTest(location, nullptr);
        intention_.touchBegan(hit && (TouchIntention::isOnButton(hit.get()) || isInComposer(hit.get())),
                              location);
    } else {
        intention_.clear();
    }
    // The base pan still needs these touches to track the drag; the intention is already updated
    // when it gets them.
    UIKit::UIPanGestureRecognizer::touchesBegan(touches, event);
}

bool SlideGestureRecognizer::isInComposer(const UIKit::UIView* view) {
    return TouchIntention::isInViewNamed(view, composerClassName);
}
