/*
 * Shows a dot that either rests or pulses. setLoading switches between the two, and
 * startLoadingAnimation runs one round as a pair of animators, each started by the one before; the
 * second one's completion begins the next round. currentAnimator_ holds the animator in progress
 * so that a switch can stop it, and currentLoading_ lets a completion see whether the pulse is
 * still wanted.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallLoadingDotView.hpp"

#include "platform/uikit/UIAnimationClock.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"

using namespace UIKit;

ToolCallLoadingDotView::ToolCallLoadingDotView() : loadingDot_(UIView::make()) {
    loadingDot_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(loadingDot_);
    widthConstraint_ = loadingDot_->widthAnchor().constraintEqualToConstant(6);
    heightConstraint_ = loadingDot_->heightAnchor().constraintEqualToConstant(6);
    NSLayoutConstraint::activate({
        loadingDot_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        loadingDot_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        widthConstraint_,
        heightConstraint_,
    });
}

void ToolCallLoadingDotView::setDotSize(CGFloat side) {
    widthConstraint_->setConstant(side);
    heightConstraint_->setConstant(side);
}

void ToolCallLoadingDotView::setLoading(bool loading) {
    // The optional starts empty, so a first call with false still gets through and styles the
    // resting dot.
    if (currentLoading_ == loading) return;
    currentLoading_ = loading;
    if (currentAnimator_) {
        // Where it stands, without its completions.
        currentAnimator_->stopAnimation(true);
        currentAnimator_ = nullptr;
    }
    if (loading) {
        startLoadingAnimation();
        return;
    }
    setDotSize(6);
    // Half of the 6-point side, which makes the square a circle.
    loadingDot_->layer()->cornerRadius = 3;
    loadingDot_->setBackgroundColor(FragmentColors::pressed());
    // A stopped pulse can leave the dot half faded, so full opacity is set again.
    loadingDot_->layer()->opacity = 1;
}

void ToolCallLoadingDotView::startLoadingAnimation() {
    setDotSize(6);
    setNeedsLayout();
    layoutIfNeeded();
    loadingDot_->layer()->cornerRadius = 3;
    loadingDot_->setBackgroundColor(FragmentColors::loadingDot());
    loadingDot_->layer()->opacity = 1;

    std::weak_ptr<UIView> weakDot = loadingDot_;
    // The view owns the animator and the animator owns its blocks; strong references here would
    // form a cycle and keep the view alive.
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    auto fading = UIViewPropertyAnimator::make(0.5, [weakDot] {
        if (auto dot = weakDot.lock()) dot->layer()->opacity = 0.3F;
    });
    auto returning = UIViewPropertyAnimator::make(0.4, [weakDot] {
        if (auto dot = weakDot.lock()) dot->layer()->opacity = 1;
    });
    // This block keeps the second animator alive until its turn. One round takes 0.5 + 0.1 + 0.4 =
    // 1 second.
    fading->addCompletion([weakSelf, returning](UIViewAnimatingPosition) {
        auto self = std::static_pointer_cast<ToolCallLoadingDotView>(weakSelf.lock());
        if (!self || self->currentLoading_ != true) return;
        self->currentAnimator_ = returning;
        returning->startAnimationAfterDelay(0.1);
    });
    returning->addCompletion([weakSelf](UIViewAnimatingPosition) {
        auto self = std::static_pointer_cast<ToolCallLoadingDotView>(weakSelf.lock());
        if (!self || self->currentLoading_ != true) return;
        self->currentAnimator_ = nullptr;
        // Headless, animations end as they start: the pulse would never let go of the caller.
        if (UIAnimationClock::mode() == UIAnimationClock::Mode::immediate) return;
        self->startLoadingAnimation();
    });
    // Stored before the start: when animations end at once, the completions run inside
    // startAnimation and change currentAnimator_ themselves, and a later assignment would
    // overwrite that.
    currentAnimator_ = fading;
    fading->startAnimation();
}
