/*
 * Presents a controller as a sheet over a dimmed container and lets a drag move or dismiss it. The
 * presented controller supplies frame and position through FlexiblePresentedLayout; without that
 * interface, the drag and resize steps return early. The last computed frame is kept as the
 * target, which a drag measures against and springs back to. While a drag runs, a flag makes the
 * reported frame follow the sheet instead of the layout. A size change blocks dragging until its
 * duration has passed.
 */
#include "src/Views/UIKit/FlexiblePresentedTransitioningDelegate.hpp"

#include <algorithm>

#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"

using namespace UIKit;

const UIColor& flexibleSheetDimmingColor() {
    // Built once and shared; the provider picks the value from the traits it is given, so the
    // colour still follows the theme.
    static const UIColor color(UIColor::Provider([](const UITraitCollection& traits) {
        return choose(traits, UIColor(0, 0, 0, 0.2), UIColor(0, 0, 0, 0.24));
    }));
    return color;
}

std::shared_ptr<UIPresentationController> FlexiblePresentedTransitioningDelegate::presentationControllerFor(
    const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting) {
    return std::make_shared<FlexiblePresentedLayoutPresentationController>(presented, presenting, bounces);
}

FlexiblePresentedLayoutPresentationController::FlexiblePresentedLayoutPresentationController(
    const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting,
    bool bouncesValue)
    : UIPresentationController(presented, presenting), bounces(bouncesValue) {}

FlexiblePresentedLayout* FlexiblePresentedLayoutPresentationController::layoutOwner() const {
    return dynamic_cast<FlexiblePresentedLayout*>(presentedViewController().get());
}

std::optional<FlexiblePresentedLayoutResult> FlexiblePresentedLayoutPresentationController::computeLayout(
    std::optional<CGSize> size) const {
    auto* owner = layoutOwner();
    auto* container = containerView();
    if (owner == nullptr || container == nullptr) return std::nullopt;
    // A size transition passes the coming size here, while insets and traits are still the
    // container's current ones.
    return owner->layout(size.value_or(container->bounds().size), container->safeAreaInsets(),
                         container->traitCollection());
}

const std::shared_ptr<UIView>& FlexiblePresentedLayoutPresentationController::dimmingView() {
    // Created on first use, because weak_from_this gives an empty pointer until a shared pointer
    // owns the controller. The tap handler captures weakly since the controller owns this view.
    if (!dimmingView_) {
        dimmingView_ = UIView::make();
        dimmingView_->setBackgroundColor(flexibleSheetDimmingColor());
        std::weak_ptr<FlexiblePresentedLayoutPresentationController> weak = weak_from_this();
        dimmingView_->addGestureRecognizer(UITapGestureRecognizer::make([weak](UIGestureRecognizer& r) {
            if (r.state() != UIGestureRecognizerState::ended) return;
            if (auto self = weak.lock()) self->onTapDimmingView();
        }));
    }
    return dimmingView_;
}

const std::shared_ptr<UIPanGestureRecognizer>& FlexiblePresentedLayoutPresentationController::panGestureRecognizer() {
    if (!panGestureRecognizer_) {
        std::weak_ptr<FlexiblePresentedLayoutPresentationController> weak = weak_from_this();
        panGestureRecognizer_ = UIPanGestureRecognizer::make([weak](UIGestureRecognizer& r) {
            if (auto self = weak.lock()) self->onDragPan(r);
        });
        // As delegate, the controller decides in shouldRecognizeSimultaneously whether this pan
        // may run beside a scroll view's.
        panGestureRecognizer_->delegate = weak;
    }
    return panGestureRecognizer_;
}

CGRect FlexiblePresentedLayoutPresentationController::frameOfPresentedViewInContainerView() const {
    if (containerView() == nullptr || layoutOwner() == nullptr) return {};
    // A layout pass during a drag leaves the sheet where the finger put it.
    if (dragging_)
        if (auto v = presentedView()) return v->frame();
    auto result = computeLayout();
    if (!result) return {};
    // The field is mutable so that this const query can refresh the target a drag returns to.
    currentTargetFrame_ = result->frame;
    return result->frame;
}

void FlexiblePresentedLayoutPresentationController::presentationTransitionWillBegin() {
    auto* container = containerView();
    if (container == nullptr) return;
    auto dimming = dimmingView();
    dimming->setAlpha(0);
    // Index 0 keeps the dimming behind the sheet.
    container->insertSubview(dimming, 0);
    dimming->setFrame(container->bounds());
    UIView::animateSpring(springDuration, 0, 1, 0, UIViewAnimationOptions::none, [dimming] { dimming->setAlpha(1); });
    // A result implies that the layout owner exists, so it is used below without another check.
    if (auto result = computeLayout()) {
        layoutOwner()->apply(*result);
        currentPosition_ = result->position;
        currentTargetFrame_ = result->frame;
    }
    // The size later layout passes are compared with; until it is set,
    // containerViewWillLayoutSubviews does nothing.
    laidOutSize_ = container->bounds().size;
}

void FlexiblePresentedLayoutPresentationController::containerViewWillLayoutSubviews() {
    auto* container = containerView();
    if (container == nullptr || !laidOutSize_ || container->bounds().size == *laidOutSize_) return;
    viewWillTransitionToSize(container->bounds().size, 0);
}

void FlexiblePresentedLayoutPresentationController::presentationTransitionDidEnd(bool) {
    // Attached at the end of the transition, so the sheet cannot be dragged while it is still
    // coming in.
    if (auto v = presentedViewController() ? presentedViewController()->viewIfLoaded() : nullptr)
        v->addGestureRecognizer(panGestureRecognizer());
}

void FlexiblePresentedLayoutPresentationController::dismissalTransitionWillBegin() {
    auto dimming = dimmingView();
    UIView::animateSpring(springDuration, 0, 1, 0, UIViewAnimationOptions::none, [dimming] { dimming->setAlpha(0); },
                          [dimming](bool) { dimming->removeFromSuperview(); });
}

void FlexiblePresentedLayoutPresentationController::viewWillTransitionToSize(CGSize size, double duration) {
    auto* owner = layoutOwner();
    if (owner == nullptr) return;
    // Recorded first, so a container layout pass at this size does not start another transition.
    laidOutSize_ = size;
    owner->prepareForSizeChange();
    // Set before the pan is disabled: if that cancels a drag, dragEnded clears its flag and
    // returns without moving the sheet, leaving the frame to the new layout.
    isTransitioning_ = true;
    panGestureRecognizer()->setEnabled(false);
    auto dimming = dimmingView();
    dimming->setFrame({dimming->frame().origin, size});
    if (auto result = computeLayout(size)) {
        if (auto v = presentedView()) {
            v->setFrame(result->frame);
            owner->apply(*result);
            owner->animateLayoutChange(duration);
            v->layoutIfNeeded();
        }
        currentPosition_ = result->position;
        currentTargetFrame_ = result->frame;
    }
    std::weak_ptr<FlexiblePresentedLayoutPresentationController> weak = weak_from_this();
    // An animation without changes serves as a timer that gives the pan back after the duration.
    UIView::animate(duration, {}, [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->panGestureRecognizer()->setEnabled(true);
        self->isTransitioning_ = false;
    });
}

void FlexiblePresentedLayoutPresentationController::onDragPan(UIGestureRecognizer& recognizer) {
    auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
    const CGFloat ty = pan.translationInView(pan.view()).y;
    switch (pan.state()) {
        case UIGestureRecognizerState::began: dragBegan(); break;
        case UIGestureRecognizerState::changed: dragChanged(ty); break;
        case UIGestureRecognizerState::ended:
        // A cancelled drag ends like a released one, so the drag flag and the scroll view's pan
        // are restored either way.
        case UIGestureRecognizerState::cancelled: dragEnded(ty, pan.velocityInView(containerView()).y); break;
        default: break;
    }
}

void FlexiblePresentedLayoutPresentationController::dragBegan() {
    auto* owner = layoutOwner();
    auto v = presentedView();
    if (owner == nullptr || !v) return;
    // The content's own pan is off during the drag, so the content does not scroll while the sheet
    // moves; dragEnded turns it on again.
    if (auto* scroll = owner->dragScrollView())
        if (auto* scrollPan = scroll->panGestureRecognizer()) scrollPan->setEnabled(false);
    // A spring-back under way is stopped before the starting frame is read, or it would compete
    // with the finger for the frame.
    if (restorationAnimator_) {
        restorationAnimator_->stopAnimation(true);
        restorationAnimator_.reset();
    }
    dragging_ = true;
    startingFrame = v->frame();
}

void FlexiblePresentedLayoutPresentationController::dragChanged(CGFloat ty) {
    auto v = presentedView();
    auto* container = containerView();
    if (layoutOwner() == nullptr || !v || container == nullptr || !currentTargetFrame_) return;
    const CGFloat H = container->bounds().height();
    // The distance from the target's top to the container's bottom: 800 - 500 = 300.
    const CGFloat V = H - currentTargetFrame_->minY();
    CGFloat d = 0;
    if (ty > 0) {
        d = ty;
    } else if (bounces) {
        // Upward travel meets growing resistance and stays below R. With V = 300, R is 96; a ty of
        // -100 gives e = 24 and d = -(96 * 24) / (24 + 48) = -32, and a ty of -200 gives -48. The
        // check on the divisor covers R and e both being zero.
        const CGFloat R = std::min<CGFloat>(V, maximumUpwardTravel);
        const CGFloat e = -upwardResistance * ty;
        d = e + R / 2 > 0 ? -(R * e) / (e + R / 2) : 0;
    }
    // Dimming fades with downward travel: 75 of 300 points gives 0.25, so alpha 0.75. Upward
    // travel keeps it at 1.
    const CGFloat ratio = V > 0 ? ty / V : 0;
    dimmingView()->setAlpha(ratio < 0 ? 1 : std::max<CGFloat>(0, 1 - ratio));
    // The translation counts from the start of the drag, so the offset is added to the starting
    // frame and not to the current one.
    CGRect frame = startingFrame;
    frame.origin.y = startingFrame.origin.y + d;
    // A bottom sheet pulled up grows by as much as its top rises, so its bottom edge stays put: d
    // = -32 adds 32 points of height. A centred one moves without resizing.
    if (currentPosition_ == FlexiblePresentedLayoutPosition::containerBottomCenter)
        frame.size.height = ty > 0 ? startingFrame.size.height : startingFrame.size.height - d;
    else
        frame.size.height = v->frame().size.height;
    v->setFrame(frame);
}

void FlexiblePresentedLayoutPresentationController::dragEnded(CGFloat ty, CGFloat velocityY) {
    auto* owner = layoutOwner();
    if (owner == nullptr) return;
    // Cleared ahead of the early returns below, or the reported frame would stay frozen at the
    // dragged position.
    dragging_ = false;
    if (auto* scroll = owner->dragScrollView())
        if (auto* scrollPan = scroll->panGestureRecognizer()) scrollPan->setEnabled(true);
    if (isTransitioning_) return;
    auto v = presentedView();
    if (!v) return;
    if (ty > 0 && velocityY > dismissVelocity) {
        auto presenting = presentingViewController();
        const CGFloat presentingHeight = presenting && presenting->viewIfLoaded() ? presenting->viewIfLoaded()->bounds().height() : 0;
        // The spring takes its initial velocity relative to the distance left: 600 points per
        // second with 300 to go gives 2.
        const CGFloat distance = presentingHeight - v->frame().minY();
        dismissAfterDrag(distance > 0 ? velocityY / distance : 0);
    } else if (ty > startingFrame.height() * 2 / 3) {
        // A slow release dismisses after more than two thirds of the starting height, so beyond
        // 200 points for a 300-point sheet.
        dismissAfterDrag(0);
    } else {
        auto dimming = dimmingView();
        const CGRect target = currentTargetFrame_.value_or(startingFrame);
        // Kept in a field so that dragBegan can stop it when the sheet is caught again on its way
        // back.
        restorationAnimator_ = UIViewPropertyAnimator::make(springDuration, [dimming, v, target] {
            dimming->setAlpha(1);
            v->setFrame(target);
        }, 1.0);
        restorationAnimator_->startAnimation();
    }
}

void FlexiblePresentedLayoutPresentationController::dismissAfterDrag(CGFloat velocity) {
    auto v = presentedView();
    auto presenting = presentingViewController();
    if (!v || !presenting) return;
    const CGFloat presentingHeight = presenting->viewIfLoaded() ? presenting->viewIfLoaded()->bounds().height() : 0;
    CGRect frame = startingFrame;
    // Puts the sheet's top at the presenting view's bottom edge.
    frame.origin.y = presentingHeight;
    auto dimming = dimmingView();
    // The sheet can no longer be caught once it is leaving.
    panGestureRecognizer()->setEnabled(false);
    std::weak_ptr<UIViewController> weakPresenting = presenting;
    UIView::animateSpring(springDuration, 0, 1, velocity, UIViewAnimationOptions::none,
                          [v, frame, dimming] {
                              v->setFrame(frame);
                              dimming->setAlpha(0);
                          },
                          [weakPresenting](bool) {
                              // The sheet has already slid out, so the real dismissal runs without
                              // an animation of its own.
                              if (auto p = weakPresenting.lock()) p->dismiss(false);
                          });
}

void FlexiblePresentedLayoutPresentationController::onTapDimmingView() {
    if (auto presenting = presentingViewController()) presenting->dismiss(true);
}

// Both pans may run together when the content is at its top and the finger moves down, so pulling
// on unscrolled content can move the sheet. Content scrolled by even a point, an upward movement
// or a pan on another view gets false.
bool FlexiblePresentedLayoutPresentationController::shouldRecognizeSimultaneously(UIGestureRecognizer& recognizer,
                                                                                 UIGestureRecognizer& other) {
    auto* owner = layoutOwner();
    if (owner == nullptr || dynamic_cast<UIPanGestureRecognizer*>(&other) == nullptr) return false;
    auto* scroll = owner->dragScrollView();
    if (scroll == nullptr || other.view() != scroll->view() || scroll->contentOffsetY() > 0) return false;
    auto* own = dynamic_cast<UIPanGestureRecognizer*>(&recognizer);
    return own != nullptr && own->velocityInView(own->view()).y > 0;
}
