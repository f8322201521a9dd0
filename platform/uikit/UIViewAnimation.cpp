#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

namespace {
int gAnimationDepth = 0;
bool gAnimationsEnabled = true;

void run(double duration, double delay, const UIView::Animations& animations, UIView::Completion completion) {
    ++gAnimationDepth;
    if (animations) animations();
    --gAnimationDepth;
    if (!completion) return;
    const double total = gAnimationsEnabled ? std::max(0.0, duration) + std::max(0.0, delay) : 0;
    UIAnimationClock::schedule(total, [completion = std::move(completion)] { completion(true); });
}
}  // namespace

void UIView::animate(double duration, Animations animations, Completion completion) {
    run(duration, 0, animations, std::move(completion));
}

void UIView::animate(double duration, double delay, UIViewAnimationOptions, Animations animations,
                     Completion completion) {
    run(duration, delay, animations, std::move(completion));
}

void UIView::animateSpring(double duration, double delay, CGFloat, CGFloat, UIViewAnimationOptions,
                           Animations animations, Completion completion) {
    run(duration, delay, animations, std::move(completion));
}

void UIView::transition(UIView&, double duration, UIViewAnimationOptions, Animations animations,
                        Completion completion) {
    run(duration, 0, animations, std::move(completion));
}

void UIView::performWithoutAnimation(const Animations& actions) {
    const bool was = gAnimationsEnabled;
    gAnimationsEnabled = false;
    if (actions) actions();
    gAnimationsEnabled = was;
}

bool UIView::isInAnimationBlock() { return gAnimationDepth > 0 && gAnimationsEnabled; }
bool UIView::areAnimationsEnabled() { return gAnimationsEnabled; }
void UIView::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

}  // namespace UIKit
