/*
 * Runs an animation that can be paused, scrubbed, stopped and resumed. The bodies are applied
 * once, on the first start, pause or scrub, and from then on just a fraction between 0 and 1
 * moves, which RunningAnimations reads back through a callback. While running, the fraction is
 * computed from the clock; otherwise the stored value holds. A run number that changes on each
 * start, pause, stop and completion makes finishes booked earlier harmless.
 */
#include "platform/uikit/UIViewPropertyAnimator.hpp"

#include <algorithm>

#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/detail/RunningAnimations.hpp"

namespace UIKit {

UIViewPropertyAnimator::UIViewPropertyAnimator(double duration, UIView::Animations animations,
                                               CGFloat dampingRatio)
    : duration_(std::max(0.0, duration)), dampingRatio_(dampingRatio) {
    if (animations) animations_.push_back(std::move(animations));
}

void UIViewPropertyAnimator::addAnimations(UIView::Animations animations) {
    if (!animations) return;
    // Joining a running animation, its end state applies now and shows over the rest of the run.
    if (applied_) show(animations, fractionComplete());
    else animations_.push_back(std::move(animations));
}

// In the window the changes follow the animator's fraction.
void UIViewPropertyAnimator::show(const UIView::Animations& animations, CGFloat fromFraction) {
    // The callback holds the animator weakly, so a running display does not keep it alive. It
    // yields no fraction once the animator is gone or inactive.
    detail::RunningAnimations::Progress progress;
    progress.duration = duration_;
    progress.fractionAtStart = fromFraction;
    progress.fraction = [weak = weak_from_this()]() -> std::optional<double> {
        auto self = weak.lock();
        if (!self || self->state_ == UIViewAnimatingState::inactive) return std::nullopt;
        return self->fractionComplete();
    };
    const auto timing = detail::AnimationTiming::spring(dampingRatio_, 0, duration_);
    detail::RunningAnimations::animate(animations, timing, progress);
}

void UIViewPropertyAnimator::applyAnimations() {
    // Set before the bodies run: a body that calls addAnimations is then shown directly instead of
    // growing the vector being iterated. It is not reset, so the stored bodies apply once per
    // animator.
    applied_ = true;
    for (auto& a : animations_) show(a, 0);
}

void UIViewPropertyAnimator::addCompletion(Completion completion) {
    if (completion) completions_.push_back(std::move(completion));
}

void UIViewPropertyAnimator::startAnimation() { startAnimationAfterDelay(0); }

void UIViewPropertyAnimator::startAnimationAfterDelay(double delay) {
    if (state_ == UIViewAnimatingState::stopped || running_) return;
    state_ = UIViewAnimatingState::active;
    running_ = true;
    if (!applied_) applyAnimations();
    // Only the part still to run is booked: with a duration of 2, a fraction of 0.25 and a delay
    // of 0.5, the wait is 2 * 0.75 + 0.5 = 2.
    const double remaining = duration_ * (1 - fraction_) + std::max(0.0, delay);
    startedAt_ = UIAnimationClock::now() + std::max(0.0, delay);
    // If this start is run 1, a pause makes it 2 and a restart 3. The finish booked first still
    // carries 1 and does nothing when it fires.
    const auto run = ++run_;
    std::weak_ptr<UIViewPropertyAnimator> weak = weak_from_this();
    auto finish = [weak, run] {
        auto self = weak.lock();
        if (!self || self->run_ != run || !self->running_) return;
        self->complete(self->isReversed ? UIViewAnimatingPosition::start : UIViewAnimatingPosition::end);
    };
    if (weak.expired()) {
        // Not owned by a shared pointer: nothing can come back to it later, so it ends now.
        complete(isReversed ? UIViewAnimatingPosition::start : UIViewAnimatingPosition::end);
        return;
    }
    UIAnimationClock::schedule(remaining, finish);
}

void UIViewPropertyAnimator::pauseAnimation() {
    if (state_ == UIViewAnimatingState::stopped) return;
    if (!applied_) applyAnimations();
    // Must be read before running_ is cleared, since fractionComplete then returns the stored
    // value and the progress of this run would be lost.
    fraction_ = fractionComplete();
    state_ = UIViewAnimatingState::active;
    running_ = false;
    ++run_;
}

CGFloat UIViewPropertyAnimator::fractionComplete() const {
    // A zero duration would divide by zero, so the stored fraction is returned. Otherwise 1 second
    // into a run of 2 that began at 0.25 gives 0.75.
    if (!running_ || duration_ <= 0) return fraction_;
    return std::clamp(fraction_ + (UIAnimationClock::now() - startedAt_) / duration_, 0.0, 1.0);
}

void UIViewPropertyAnimator::setFractionComplete(CGFloat fraction) {
    if (running_) return;
    // Scrubbing an animator that was not started applies its bodies and makes it active without
    // running it.
    if (!applied_) {
        applyAnimations();
        state_ = UIViewAnimatingState::active;
    }
    fraction_ = std::clamp(fraction, 0.0, 1.0);
}

void UIViewPropertyAnimator::stopAnimation(bool withoutFinishing) {
    if (state_ != UIViewAnimatingState::active) return;
    fraction_ = fractionComplete();
    running_ = false;
    ++run_;
    state_ = UIViewAnimatingState::stopped;
    // Passing true ends the animator here and drops its completions. Passing false leaves it
    // stopped, the one state from which finishAnimation works.
    if (withoutFinishing) {
        state_ = UIViewAnimatingState::inactive;
        completions_.clear();
    }
}

void UIViewPropertyAnimator::finishAnimation(UIViewAnimatingPosition position) {
    if (state_ != UIViewAnimatingState::stopped) return;
    complete(position);
}

void UIViewPropertyAnimator::complete(UIViewAnimatingPosition position) {
    // A completion may release the last shared pointer to the animator; this one holds it until
    // the loop is done.
    auto keep = weak_from_this().lock();
    running_ = false;
    ++run_;
    state_ = UIViewAnimatingState::inactive;
    fraction_ = position == UIViewAnimatingPosition::end ? 1 : position == UIViewAnimatingPosition::start ? 0 : fraction_;
    // The list is moved out first, so a completion that adds another or restarts the animator does
    // not alter the list being walked.
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& c : completions) c(position);
}

}  // namespace UIKit
