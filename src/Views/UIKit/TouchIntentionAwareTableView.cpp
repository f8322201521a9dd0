/*
 * Decides whether the table's own pan may begin, using the touch record kept by a second
 * recogniser added in the constructor. Cases the button rule does not cover go to the base class.
 */
#include "src/Views/UIKit/TouchIntentionAwareTableView.hpp"

#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "src/Views/UIKit/TouchIntentionRecognizer.hpp"
#include "src/foundation/PanDirection.hpp"

TouchIntentionAwareTableView::TouchIntentionAwareTableView(const UIKit::CGRect& frame,
                                                           UIKit::UITableViewStyle style)
    : UIKit::UITableView(frame, style) {
    addGestureRecognizer(touchStartTimeRecognizer());
}

const std::shared_ptr<TouchIntentionRecognizer>& TouchIntentionAwareTableView::touchStartTimeRecognizer() {
    if (!touchStartTimeRecognizer_) touchStartTimeRecognizer_ = std::make_shared<TouchIntentionRecognizer>();
    return touchStartTimeRecognizer_;
}

bool TouchIntentionAwareTableView::gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) {
    if (&recognizer != &panGestureRecognizer())
        return UIKit::UITableView::gestureRecognizerShouldBegin(recognizer);
    const auto& intention = touchStartTimeRecognizer()->touchIntention();
    if (!intention.hasRecord()) return UIKit::UITableView::gestureRecognizerShouldBegin(recognizer);
    auto& pan = panGestureRecognizer();
    const UIKit::CGPoint location = pan.locationInView(this);
    // Tests where the pan is now, not where the touch began: a finger that has slid off the button
    // gets the base answer.
    const auto hit = hitTest(location, nullptr);
    if (!hit || !TouchIntention::isOnButton(hit.get()))
        return UIKit::UITableView::gestureRecognizerShouldBegin(recognizer);
    // Past the delay the button keeps the touch, however fast the drag is.
    if (!intention.isWithinDelay()) return false;
    const UIKit::CGPoint velocity = pan.velocityInView(this);
    const auto direction = classifyPanDirection(directionTolerance, velocity.x, velocity.y);
    const bool vertical = direction == PanDirection::up || direction == PanDirection::down;
    // Both conditions must hold, and a speed exactly at the minimum is not enough.
    return vertical && intention.speed(location, velocity) > TouchIntention::minimumSpeed;
}
