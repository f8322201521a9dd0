/*
 * Draws a tab-shaped background through a shape layer that is the view's own layer. Layout
 * rebuilds the outline and a change of interface style renews the fill.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/EditingContainerView.hpp"

#include "src/Pages/Session/SessionMessage/InputAreaView/TabShape.hpp"

using namespace UIKit;

EditingContainerView::EditingContainerView() : EditingContainerView(CAShapeLayer::make()) {}

// The layer is made first and passed in, so that the base class and shape_ share one object.
EditingContainerView::EditingContainerView(std::shared_ptr<CAShapeLayer> layer)
    : UIView(CGRect{}, layer), shape_(layer) {
    applyFill();
}

UIColor EditingContainerView::fillColor() {
    return UIColor::dynamic(UIColor(0.960784, 0.960784, 0.960784), UIColor(0.2, 0.2, 0.2));
}

void EditingContainerView::applyFill() {
    // A CGColor does not adapt by itself, so the dynamic colour is resolved for the current traits
    // and must be set again when they change.
    shape_->fillColor = fillColor().cgColor(traitCollection());
}

void EditingContainerView::layoutSubviews() {
    UIView::layoutSubviews();
    const auto path = tabShapePath(bounds());
    shape_->path = path;
    shape_->shadowPath = path;
}

void EditingContainerView::traitCollectionDidChange(const std::optional<UITraitCollection>& previous) {
    UIView::traitCollectionDidChange(previous);
    if (!previous || previous->userInterfaceStyle != traitCollection().userInterfaceStyle) applyFill();
}
