#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIView.hpp"

namespace UIKit {

enum class UIViewAnimatingPosition { end, start, current };
enum class UIViewAnimatingState { inactive, active, stopped };

// An interruptible spring animation. The bodies apply at once when it starts, as everywhere; the
// progress runs on the animation clock, and the completions run once it reaches its end (or when
// it is finished early), with the position reached. In the window the changes show along the
// progress: they stand still while it is paused or stopped.
class UIViewPropertyAnimator : public std::enable_shared_from_this<UIViewPropertyAnimator> {
public:
    using Completion = std::function<void(UIViewAnimatingPosition)>;

    UIViewPropertyAnimator(double duration, UIView::Animations animations = {}, CGFloat dampingRatio = 1);
    static std::shared_ptr<UIViewPropertyAnimator> make(double duration, UIView::Animations animations = {},
                                                        CGFloat dampingRatio = 1) {
        return std::make_shared<UIViewPropertyAnimator>(duration, std::move(animations), dampingRatio);
    }

    void addAnimations(UIView::Animations animations);
    void addCompletion(Completion completion);
    void startAnimation();
    void startAnimationAfterDelay(double delay);
    void pauseAnimation();
    // Without finishing, the completions do not run until finishAnimation.
    void stopAnimation(bool withoutFinishing);
    void finishAnimation(UIViewAnimatingPosition position);

    UIViewAnimatingState state() const { return state_; }
    bool isRunning() const { return running_; }
    double duration() const { return duration_; }
    CGFloat fractionComplete() const;
    void setFractionComplete(CGFloat fraction);
    bool isReversed = false;
    bool isInterruptible = true;

private:
    void complete(UIViewAnimatingPosition position);
    void applyAnimations();
    void show(const UIView::Animations& animations, CGFloat fromFraction);
    double duration_;
    CGFloat dampingRatio_;
    std::vector<UIView::Animations> animations_;
    std::vector<Completion> completions_;
    UIViewAnimatingState state_ = UIViewAnimatingState::inactive;
    bool running_ = false;
    bool applied_ = false;
    double startedAt_ = 0;
    CGFloat fraction_ = 0;
    std::uint64_t run_ = 0;
};

}  // namespace UIKit
