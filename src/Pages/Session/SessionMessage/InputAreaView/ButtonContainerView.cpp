/*
 * Keeps one button in a slot whose width follows either the button or zero, by swapping two width
 * constraints that exclude each other. A single visibility flag drives the alpha, the constraints
 * and the intrinsic size, so the three change together. A picture of the button can be laid over
 * it, pinned like the button itself, and stays there until it is removed.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/ButtonContainerView.hpp"

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIImageView.hpp"

using namespace UIKit;

ButtonContainerView::ButtonContainerView(std::shared_ptr<UIView> button_, Alignment alignment_)
    : button(std::move(button_)), alignment(alignment_) {
    addSubview(button);
    pin(*button);
    // Of the 8 extra points, pin() uses 4 at the aligned edge and 4 stay free at the other: a
    // 34-point button gets a 42-point slot.
    visibleConstraint_ = widthAnchor().constraintEqualTo(button->widthAnchor(), 8);
    hiddenConstraint_ = widthAnchor().constraintEqualToConstant(0);
    updateVisibilityConstraints();
}

void ButtonContainerView::pin(UIView& view) {
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({alignment == Alignment::leading
                                      ? view.leadingAnchor().constraintEqualTo(leadingAnchor(), 4)
                                      : view.trailingAnchor().constraintEqualTo(trailingAnchor(), -4),
                                  view.centerYAnchor().constraintEqualTo(centerYAnchor())});
}

void ButtonContainerView::updateVisibilityConstraints() {
    // The old width goes off before the new one comes on; with both active the slot would have to
    // be zero and button-wide at once.
    if (isButtonVisible_) {
        hiddenConstraint_->setActive(false);
        visibleConstraint_->setActive(true);
    } else {
        visibleConstraint_->setActive(false);
        hiddenConstraint_->setActive(true);
    }
    // Outside a window nothing shows it yet: the window's first pass lays it out with the rest.
    if (window()) layoutIfNeeded();
}

void ButtonContainerView::setButtonVisible(bool visible) {
    if (visible == isButtonVisible_) return;
    isButtonVisible_ = visible;
    setAlpha(visible ? 1 : 0);
    updateVisibilityConstraints();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void ButtonContainerView::freezeSnapshot(bool) {
    // The first picture is kept until removeFrozenSnapshot(); a failed snapshot leaves the field
    // null, so a later call may try again.
    if (frozenSnapshot_) return;
    const auto picture = Render::Snapshot::ofView(*button);
    if (!picture) return;
    auto view = UIImageView::make(picture);
    frozenSnapshot_ = view;
    addSubview(view);
    pin(*view);
    NSLayoutConstraint::activate({view->widthAnchor().constraintEqualTo(button->widthAnchor()),
                                  view->heightAnchor().constraintEqualTo(button->heightAnchor())});
}

void ButtonContainerView::removeFrozenSnapshot() {
    if (!frozenSnapshot_) return;
    frozenSnapshot_->removeFromSuperview();
    frozenSnapshot_ = nullptr;
}

CGSize ButtonContainerView::intrinsicContentSize() const {
    return isButtonVisible_ ? button->intrinsicContentSize() : CGSize{0, 0};
}

// The button is tied to one edge only and may reach past the slot, so touches the button accepts
// count outside the bounds too.
bool ButtonContainerView::pointInside(CGPoint point, const UIEvent* event) const {
    return bounds().contains(point) || button->pointInside(convertPointTo(point, button.get()), event);
}
