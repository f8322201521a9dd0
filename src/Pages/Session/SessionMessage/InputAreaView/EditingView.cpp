/*
 * Builds the editing bar: a caption and a cancel button inside a tab-shaped container, which sits
 * in an outer view of switchable height. The inner constraints give the container its own height,
 * and the outer view is either zero or slightly taller than that. The bar starts collapsed, and
 * whoever shows it swaps the two height constraints and sets the alpha.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/EditingView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

namespace {

UIImagePtr cancelEditingImage() {
    // Template rendering lets the button's tint colour the icon; without the asset the button is
    // made with a null image.
    const auto image = Asset::ChatBottomBar::cancelEditing().image();
    return image ? image->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : nullptr;
}

}  // namespace

EditingView::EditingView(std::function<void()> onCancel)
    : cancelBtn(VTImageButton::make(cancelEditingImage())) {
    lb->setFont(UIFont::systemFont(14, UIFontWeightMedium));
    lb->setText(Foundation::localizedString("messageEditting"));
    lb->setTextAlignment(NSTextAlignment::natural);
    lb->setTextColor(UIColor::dynamic(UIColor(0.3275, 0.3321, 0.3412), UIColor(0.898, 0.898, 0.898)));
    lb->setNumberOfLines(1);

    cancelBtn->setTintColor(TextInputView::primaryTextColor());
    cancelBtn->setContentMode(UIViewContentMode::scaleAspectFit);
    cancelBtn->setBackgroundColor(UIColor::dynamic(UIColor(0, 0, 0, 0.05), UIColor(1, 1, 1, 0.1)));
    // Half of the 28-point side, which makes the button a circle.
    cancelBtn->layer()->cornerRadius = 14;

    // The container keeps its height while the bar is collapsed to zero, so it reaches past the
    // bar's bounds.
    setClipsToBounds(false);
    addSubview(containerView);
    containerView->addSubview(lb);
    containerView->addSubview(cancelBtn);
    for (UIView* view : {static_cast<UIView*>(containerView.get()), static_cast<UIView*>(lb.get()),
                         static_cast<UIView*>(cancelBtn.get())})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    cancelBtn->setOnTap(std::move(onCancel));
    // The button fixes the container's height: 7 + 28 + 7 = 42 points. The container's bottom is
    // not tied to the bar, so the bar can shrink to zero without a conflict.
    NSLayoutConstraint::activate(
        {containerView->leadingAnchor().constraintEqualTo(leadingAnchor()),
         containerView->trailingAnchor().constraintEqualTo(trailingAnchor()),
         containerView->topAnchor().constraintEqualTo(topAnchor(), 2),
         lb->leadingAnchor().constraintEqualTo(containerView->leadingAnchor(), 14),
         lb->centerYAnchor().constraintEqualTo(containerView->centerYAnchor()),
         cancelBtn->trailingAnchor().constraintEqualTo(containerView->trailingAnchor(), -10),
         cancelBtn->centerYAnchor().constraintEqualTo(containerView->centerYAnchor()),
         cancelBtn->topAnchor().constraintEqualTo(containerView->topAnchor(), 7),
         cancelBtn->bottomAnchor().constraintEqualTo(containerView->bottomAnchor(), -7),
         cancelBtn->widthAnchor().constraintEqualToConstant(28),
         cancelBtn->heightAnchor().constraintEqualToConstant(28)});
    heightConstraintHide = heightAnchor().constraintEqualToConstant(0);
    // 42 + 6 = 48 points, of which 2 lie above the container and 4 below. Only one of the two
    // heights may be active, so deactivate one before activating the other.
    heightConstraintShow = heightAnchor().constraintEqualTo(containerView->heightAnchor(), 6);
    heightConstraintHide->setActive(true);
}

// A touch that lands on the bar itself, such as in the margins around the container, is let
// through to what lies behind; the container and its subviews still receive theirs.
std::shared_ptr<UIView> EditingView::hitTest(CGPoint point, const UIEvent* event) {
    auto hit = UIView::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}
