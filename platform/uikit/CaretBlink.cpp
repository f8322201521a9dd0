#include "platform/uikit/CaretBlink.hpp"

#include <chrono>
#include <cmath>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

namespace {
// The desktop's usual blink: 1.2 s a cycle.
constexpr double kHalfPeriod = 0.6;
}

bool CaretBlink::shows(const UIView& view, std::size_t location, std::size_t length, const CGRect& caret) {
    if (UIAnimationClock::mode() != UIAnimationClock::Mode::stepped) return true;
    const double now = UIAnimationClock::now();
    if (since_ < 0 || location != location_ || length != length_ || now < since_) {
        since_ = now;
        location_ = location;
        length_ = length;
    }
    const double phase = std::fmod(now - since_, 2 * kHalfPeriod);
    const bool shown = phase < kHalfPeriod;
    const double next = (shown ? kHalfPeriod : 2 * kHalfPeriod) - phase;
    // Drawn again before its change (another view's frame): the wake already asked for stays.
    const double due = now + next;
    if (std::abs(due - wakeAt_) < 1e-6 && caret == wakeRect_) return shown;
    wakeAt_ = due;
    wakeRect_ = caret;
    wake_.cancel();
    // The job runs on the main thread, as the view's end does, which cancels it first.
    auto* target = const_cast<UIView*>(&view);
    wake_ = Concurrency::scheduleAfter(Concurrency::MainActor::executor(),
                                       std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::duration<double>(next)),
                                       [target, caret] { target->setNeedsDisplayInRect(caret); });
    return shown;
}

}  // namespace UIKit
