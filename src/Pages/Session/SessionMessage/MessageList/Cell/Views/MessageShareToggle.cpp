/*
 * Sets up the selection circle and pins it inside its toggle with constraints, leaving the
 * vertical position free to give way while the row scrolls.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageShareToggle.hpp"

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "src/foundation/ImageAsset.hpp"

MessageShareToggle::StickyContent::StickyContent() {
    setImage(ImageAsset{"Message/shareEnable", &resourceBundle()}.image(), UIKit::UIControlState::selected);
    setImage(ImageAsset{"Message/shareDisable", &resourceBundle()}.image(), UIKit::UIControlState::normal);
    setUserInteractionEnabled(false);
}

// Sticking involves the top bar, which lies outside this row, so it is set up on window changes
// rather than in the constructor.
void MessageShareToggle::StickyContent::didMoveToWindow() {
    UIKit::UIButton::didMoveToWindow();
    stickBelowTopBar(*this, 8);
}

MessageShareToggle::MessageShareToggle() {
    stickyContent_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(stickyContent_);
    auto top = stickyContent_->topAnchor().constraintEqualTo(topAnchor());
    // A low priority lets stronger constraints push the circle down from the toggle's top.
    top->setPriority(250);
    // The height follows the toggle's width, so the circle's area is square whatever width the
    // owner gives.
    UIKit::NSLayoutConstraint::activate({
        stickyContent_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        stickyContent_->trailingAnchor().constraintEqualTo(trailingAnchor()),
        stickyContent_->heightAnchor().constraintEqualTo(widthAnchor()),
        top,
    });
}
