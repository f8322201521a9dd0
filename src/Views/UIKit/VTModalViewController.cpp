/*
 * Runs an alert's content from fade-in to removal. make builds the controller and connects the
 * buttons, viewDidLoad assembles mask, shadows and card, and animateIn shows them. Confirm and
 * cancel end in destroy, if the config asks for dismissal, with teardown as the completion. hide
 * and destroy share two flags: a destroy that meets a running hide adds no fade of its own but is
 * finished by the completion of that hide.
 */
#include "src/Views/UIKit/VTModalViewController.hpp"

#include <utility>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "src/Views/UIKit/CardShadow.hpp"
#include "src/Views/UIKit/GlassEffect.hpp"
#include "src/Views/UIKit/KitLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

namespace {
void animateEaseOut(UIView::Animations animations, UIView::Completion completion = {}) {
    UIView::animate(VTModalViewController::animationDuration, 0, UIViewAnimationOptions::curveEaseOut,
                    std::move(animations), std::move(completion));
}
}  // namespace

VTModalViewController::VTModalViewController(const AlertManagerTypes::AlertConfig& config, std::function<void()> teardown)
    : config_(config), teardown_(std::move(teardown)), maskView_(UIView::make()) {
    shadows_ = makeCardShadows({{1, 0.08f, {0, 12}, 18, 12}, {1, 0.04f, {0, 0}, 2, 0}}, 20);
    // Assigned in the body because modalView_ is declared before isOkBlockExecuting_; in the
    // initialiser list the flag passed here would not be constructed yet.
    modalView_ = std::make_shared<VTLoginModal2>(config.title, config.body(), config.onLinkClick, config.okButtonTitle,
                                                 isOkBlockExecuting_, config.cancelButtonTitle, config.tintColor);
}

std::shared_ptr<VTModalViewController> VTModalViewController::make(const AlertManagerTypes::AlertConfig& config,
                                                                   std::function<void()> teardown) {
    // The buttons are wired here and not in the constructor, since a weak pointer can only be
    // taken once a shared pointer owns the controller.
    auto controller = std::make_shared<VTModalViewController>(config, std::move(teardown));
    std::weak_ptr<UIViewController> weak = controller;
    // The buttons hold the controller weakly.
    if (auto& ok = controller->modalView_->okButton())
        ok->setOnTap([weak] {
            if (auto c = weak.lock()) static_cast<VTModalViewController&>(*c).confirm();
        });
    if (auto& cancel = controller->modalView_->cancelButton())
        cancel->setOnTap([weak] {
            if (auto c = weak.lock()) static_cast<VTModalViewController&>(*c).cancel();
        });
    return controller;
}

void VTModalViewController::viewDidLoad() {
    auto& root = *view();
    root.addSubview(maskView_);
    maskView_->setBackgroundColor(Palette::overlayMask());
    maskView_->setAlpha(0);
    pinEdges(*maskView_, root);
    // Later subviews are drawn on top: mask first, then shadows, then the card.
    for (const auto& shadow : shadows_) root.addSubview(shadow);
    if (VTLoginModal2::onGlass()) {
        modalEffectView_ = makeGlassContainer(true, VTLoginModal2::glassCornerRadius, modalView_);
        root.addSubview(modalEffectView_);
    } else {
        root.addSubview(modalView_);
    }
    auto& card = cardView();
    card.setTranslatesAutoresizingMaskIntoConstraints(false);
    auto& safe = root.safeAreaLayoutGuide();
    widthConstraint_ = card.widthAnchor().constraintEqualToConstant(cardWidth(root.bounds().width()));
    // The centre and the width are required, while the safe area limits have priority 750. A card
    // too tall for the safe area therefore runs past it instead of causing a conflict.
    NSLayoutConstraint::activate({
        card.centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        card.centerYAnchor().constraintEqualTo(root.centerYAnchor()),
        card.topAnchor().constraintGreaterThanOrEqualTo(safe.topAnchor())->withPriority(750),
        card.bottomAnchor().constraintLessThanOrEqualTo(safe.bottomAnchor())->withPriority(750),
        widthConstraint_,
    });
    // The shadows follow the card itself, also when it sits in a glass container. This comes last
    // because constraints need both views in one tree.
    for (const auto& shadow : shadows_) pinEdges(*shadow, *modalView_);
}

void VTModalViewController::applyWidthRule() {
    // Layout callbacks can come before viewDidLoad has made the constraint.
    if (!widthConstraint_ || !isViewLoaded()) return;
    const CGFloat wanted = cardWidth(view()->bounds().width());
    // Setting the constant only when it differs keeps a layout callback from causing further
    // layout for nothing.
    if (widthConstraint_->constant() != wanted) widthConstraint_->setConstant(wanted);
}

// Size changes reach the card through the next layout pass.
void VTModalViewController::viewDidLayoutSubviews() { applyWidthRule(); }

void VTModalViewController::animateIn() {
    if (isDestroying_) return;
    // Settles the frames before the animations start, so that the width rule sees the real bounds.
    view()->layoutIfNeeded();
    applyWidthRule();
    std::vector<std::shared_ptr<UIView>> views(shadows_.begin(), shadows_.end());
    views.push_back(placedCard());
    // Shadows and card start invisible at 110 percent and shrink to full size together; a 290
    // point card starts at 319.
    for (const auto& v : views) {
        v->setAlpha(0);
        v->setTransform(CGAffineTransform::scale(1.1, 1.1));
        animateEaseOut([v] {
            v->setAlpha(1);
            v->setTransform(CGAffineTransform::identity());
        });
    }
    maskView_->setAlpha(0);
    auto mask = maskView_;
    animateEaseOut([mask] { mask->setAlpha(1); });
}

void VTModalViewController::hide(std::function<void()> completion) {
    // A call during a running hide or after a destroy returns at once, and its completion is not
    // called.
    if (isHidding_ || isDestroying_) return;
    isHidding_ = true;
    auto mask = maskView_;
    animateEaseOut([mask] { mask->setAlpha(0); });
    for (const auto& shadow : shadows_) {
        std::shared_ptr<UIView> s = shadow;
        animateEaseOut([s] { s->setAlpha(0); });
    }
    // The completion holds the controller strongly, so it lives until the fade is over even if its
    // owner lets go.
    auto self = std::static_pointer_cast<VTModalViewController>(shared_from_this());
    auto card = placedCard();
    animateEaseOut([card] { card->setAlpha(0); },
                   [self, completion = std::move(completion)](bool) {
                       // Runs while isHidding_ is still true. A destroy called from inside it is
                       // therefore only recorded, and the lines below carry it out in the same
                       // turn.
                       if (completion) completion();
                       self->isHidding_ = false;
                       if (!self->isDestroying_) return;
                       self->removeFromWindow();
                       // A destroy that came during the fade ends here, so its alert is not left behind.
                       if (auto finished = std::exchange(self->destroyCompletion_, {})) finished();
                   });
}

void VTModalViewController::destroy(std::function<void()> completion) {
    if (isDestroying_) return;
    isDestroying_ = true;
    // The hide is already fading the views, so only the completion is stored. The end of that hide
    // removes the view and calls it.
    if (isHidding_) {
        destroyCompletion_ = std::move(completion);
        return;
    }
    auto self = std::static_pointer_cast<VTModalViewController>(shared_from_this());
    auto root = view();
    animateEaseOut([root] { root->setAlpha(0); },
                   [self, completion = std::move(completion)](bool) {
                       self->removeFromWindow();
                       if (completion) completion();
                   });
}

void VTModalViewController::removeFromWindow() {
    // Reading view() could load the view just to remove it, so only a loaded one is asked for.
    if (auto v = viewIfLoaded()) v->removeFromSuperview();
    removeFromParent();
}

void VTModalViewController::confirm() {
    // Drops further taps while the first confirm is running. Setting the flag also puts the
    // buttons into their busy state.
    if (isOkBlockExecuting_.wrappedValue()) return;
    isOkBlockExecuting_ = true;
    // The task works on copies and a weak pointer, so a long onOk does not keep the controller
    // alive.
    std::weak_ptr<UIViewController> weak = weak_from_this();
    auto onOk = config_.onOk;
    const bool dismissAfterOk = config_.dismissAfterOk;
    auto teardown = teardown_;
    auto body = [weak, onOk, dismissAfterOk, teardown]() -> Concurrency::Task<void> {
        if (onOk) co_await onOk();
        // Locked only after the wait, because the controller may have gone in the meantime; then
        // neither destroy nor teardown runs from here.
        auto strong = std::static_pointer_cast<VTModalViewController>(weak.lock());
        if (dismissAfterOk && strong) strong->destroy(teardown);
        // Makes the buttons usable again when the alert stays open after confirm.
        if (strong) strong->isOkBlockExecuting_ = false;
    };
    Concurrency::spawnOnMainActor(std::move(body));
}

void VTModalViewController::cancel() {
    // destroy starts the fade and leaves teardown to its completion, so onCancel is normally
    // called while the alert is still fading.
    if (config_.dismissAfterCancel) destroy(teardown_);
    if (config_.onCancel) config_.onCancel();
}
