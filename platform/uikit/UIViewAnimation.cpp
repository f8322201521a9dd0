/*
 * Feeds UIView's closure-based animation calls into one helper, which runs the body at once
 * through RunningAnimations and books the completion separately on the animation clock. The entry
 * points differ in the delay and the timing they hand over. A nesting depth and an enabled flag,
 * shared by the whole process, decide whether code counts as being inside an animation.
 */
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/detail/AnimationTiming.hpp"
#include "platform/uikit/detail/RunningAnimations.hpp"

#include <algorithm>
#include <utility>

namespace UIKit {

namespace {
// A count rather than a flag, so that leaving a nested body still leaves the outer one marked as
// running.
int gAnimationDepth = 0;
bool gAnimationsEnabled = true;

using detail::AnimationTiming;
using detail::RunningAnimations;

void run(double duration, double delay, const UIView::Animations& animations, UIView::Completion completion,
         const AnimationTiming& timing = AnimationTiming::easeInOut()) {
    RunningAnimations::Progress progress;
    progress.start = UIAnimationClock::now() + std::max(0.0, delay);
    progress.duration = duration;
    if (animations)
        RunningAnimations::animate([&] {
            ++gAnimationDepth;
            animations();
            --gAnimationDepth;
        }, timing, progress);
    if (!completion) return;
    // With animations off the completion is booked without a wait. Otherwise a duration of 0.3 and
    // a delay of 0.1 give 0.4, with negative values counted as zero. An empty body does not cancel
    // its completion.
    const double total = gAnimationsEnabled ? std::max(0.0, duration) + std::max(0.0, delay) : 0;
    UIAnimationClock::schedule(total, [completion = std::move(completion)] { completion(true); });
}
}  // namespace

void UIView::animate(double duration, Animations animations, Completion completion) {
    run(duration, 0, animations, std::move(completion));
}

void UIView::animate(double duration, double delay, UIViewAnimationOptions options, Animations animations,
                     Completion completion) {
    run(duration, delay, animations, std::move(completion), AnimationTiming::curve(options));
}

void UIView::animateSpring(double duration, double delay, CGFloat dampingRatio, CGFloat initialVelocity,
                           UIViewAnimationOptions, Animations animations, Completion completion) {
    run(duration, delay, animations, std::move(completion),
        AnimationTiming::spring(dampingRatio, initialVelocity, duration));
}

void UIView::transition(UIView&, double duration, UIViewAnimationOptions, Animations animations,
                        Completion completion) {
    run(duration, 0, animations, std::move(completion));
}

void UIView::performWithoutAnimation(const Animations& actions) {
    // Restoring the earlier value, not true, keeps animations off after a nested call or when they
    // were already disabled.
    const bool was = gAnimationsEnabled;
    gAnimationsEnabled = false;
    if (actions) RunningAnimations::withoutAnimation(actions);
    gAnimationsEnabled = was;
}

// False within performWithoutAnimation even if an animation body encloses it.
bool UIView::isInAnimationBlock() { return gAnimationDepth > 0 && gAnimationsEnabled; }
bool UIView::areAnimationsEnabled() { return gAnimationsEnabled; }
void UIView::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

UIViewPresentationState presentationState(const UIView& view) { return RunningAnimations::presented(view); }

std::size_t runningPresentationCount() { return RunningAnimations::count(); }

}  // namespace UIKit
