/*
 * Shows and hides a loading card over a dimming mask, and switches the window's touch handling
 * through a callback. A show may be delayed, so it runs as a work item that a later show or hide
 * cancels. A generation counter tells the end of a fade-out whether another show has started
 * since.
 */
#include "src/Views/UIKit/VTLoadinToastWindowViewController.hpp"

#include "src/Views/UIKit/KitLayout.hpp"
#include "src/foundation/ViewAnimationHelpers.hpp"

using namespace UIKit;

namespace {
const UIColor& defaultMaskColor() {
    static const UIColor color(0, 0, 0, 0.36);
    return color;
}
}  // namespace

VTLoadinToastWindowViewController::VTLoadinToastWindowViewController()
    : maskView_(UIView::make()), loadingView_(std::make_shared<VTLoadingToastView>()) {}

void VTLoadinToastWindowViewController::viewDidLoad() {
    auto& root = *view();
    root.addSubview(maskView_);
    root.addSubview(loadingView_);
    root.setUserInteractionEnabled(false);
    maskView_->setBackgroundColor(defaultMaskColor());
    maskView_->setAlpha(0);
    loadingView_->setAlpha(0);
    pinEdges(*maskView_, root);
    loadingView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        loadingView_->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        loadingView_->centerYAnchor().constraintEqualTo(root.centerYAnchor()),
    });
}

void VTLoadinToastWindowViewController::setWindowTouches(bool enabled) const {
    if (setWindowIsUserInteractionEnabled) setWindowIsUserInteractionEnabled(enabled);
}

void VTLoadinToastWindowViewController::show(std::optional<std::string> content,
                                             const std::vector<VTLoadingToastOptions>& options) {
    // The subviews and constraints are set up in viewDidLoad, so the view must be loaded before
    // they are used.
    loadViewIfNeeded();
    if (dispatchWorkItem_) dispatchWorkItem_->cancel();
    ++showGeneration_;
    const auto info = VTLoadingToastOptionsInfo::fold(options);
    maskView_->setBackgroundColor(info.backgroundColor.value_or(defaultMaskColor()));
    // Takes effect at once, even when a delay holds back the animation.
    setWindowTouches(true);
    loadingView_->content = std::move(content);
    loadingView_->updateContent();

    auto self = std::static_pointer_cast<VTLoadinToastWindowViewController>(shared_from_this());
    // A cancelled item does not run its body (DispatchWorkItem::perform).
    auto item = DispatchWorkItem::make([self] {
        // The animation blocks capture the two views rather than the controller.
        auto mask = self->maskView_;
        auto card = self->loadingView_;
        mask->setAlpha(0);
        UIView::animate(fadeDuration, 0, UIViewAnimationOptions::curveEaseOut, [mask] { mask->setAlpha(1); });
        card->setAlpha(0);
        // The card starts 10 percent oversized and shrinks to normal size as it fades in.
        card->setTransform(CGAffineTransform::scale(1.1, 1.1));
        UIView::animate(fadeDuration, 0, UIViewAnimationOptions::curveEaseOut, [card] {
            card->setAlpha(1);
            card->setTransform(CGAffineTransform::identity());
        });
    });
    dispatchWorkItem_ = item;
    if (info.delay) item->scheduleOnMainQueue(*info.delay);
    else item->scheduleOnMainQueue();
}

void VTLoadinToastWindowViewController::hide() {
    loadViewIfNeeded();
    // Stops a delayed show that has not yet run from appearing after the hide.
    if (dispatchWorkItem_) dispatchWorkItem_->cancel();
    // If the fade starts at generation 3 and a show raises it to 4, the completion finds a
    // mismatch and leaves touches enabled.
    const auto generation = showGeneration_;
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    fadeOut(*maskView_, [weakSelf, generation](bool) {
        auto strong = std::static_pointer_cast<VTLoadinToastWindowViewController>(weakSelf.lock());
        // A show issued during the fade keeps the window blocking.
        if (strong && strong->showGeneration_ == generation) strong->setWindowTouches(false);
    });
    fadeOut(*loadingView_);
}
