#include "src/Views/UIKit/VTToastContainerView.hpp"

#include "platform/uikit/UILayoutGuide.hpp"

using namespace UIKit;

VTToastContainerView::VTToastContainerView() : UIView(CGRect{}), toastView_(makeToastView()) {
    addSubview(toastView_);
    toastView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        toastView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        toastView_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        toastView_->leadingAnchor().constraintGreaterThanOrEqualTo(layoutMarginsGuide().leadingAnchor()),
        toastView_->trailingAnchor().constraintLessThanOrEqualTo(layoutMarginsGuide().trailingAnchor()),
    });
    toastView_->setAlpha(0);
    toastView_->setTransform(CGAffineTransform::scale(0.9, 0.9));
}

void VTToastContainerView::show(const VTToastConfig& config) {
    if (hideToastDispatchWorkItem_) hideToastDispatchWorkItem_->cancel();
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    // The queue keeps the container alive until the hide runs, as a captured self would.
    auto self = std::static_pointer_cast<VTToastContainerView>(shared_from_this());
    hideToastDispatchWorkItem_ = DispatchWorkItem::make([self] { self->hide(); });
    toastView_->level = config.level;
    toastView_->text = config.content;
    toastView_->secondaryContent = config.secondaryContent;
    toastView_->updateIcon();
    toastView_->updateContent();
    auto bubble = toastView_;
    UIView::animate(fadeDuration, [bubble] {
        bubble->setAlpha(1);
        bubble->setTransform(CGAffineTransform::identity());
    });
    hideToastDispatchWorkItem_->scheduleOnMainActor(displayDuration);
}

void VTToastContainerView::hide() {
    hideToastDispatchWorkItem_.reset();
    auto bubble = toastView_;
    UIView::animate(fadeDuration, [bubble] {
        bubble->setAlpha(0);
        bubble->setTransform(CGAffineTransform::scale(0.9, 0.9));
    });
}
