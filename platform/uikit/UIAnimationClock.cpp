/*
 * Holds delayed actions sorted by due time and runs them as the clock is moved. All state is
 * shared by the whole process, and time moves only through advance and finishAll.
 */
#include "platform/uikit/UIAnimationClock.hpp"

#include <map>
#include <utility>

namespace UIKit {

namespace {
struct ClockState {
    UIAnimationClock::Mode mode = UIAnimationClock::Mode::immediate;
    double now = 0;
    std::multimap<double, std::function<void()>> pending;
};
ClockState& state() {
    static ClockState s;
    return s;
}
}  // namespace

UIAnimationClock::Mode UIAnimationClock::mode() { return state().mode; }

void UIAnimationClock::setMode(Mode mode) {
    state().mode = mode;
    // Nothing may stay waiting once the mode no longer relies on the clock being moved.
    if (mode == Mode::immediate) finishAll();
}

double UIAnimationClock::now() { return state().now; }

void UIAnimationClock::advance(double seconds) {
    auto& s = state();
    const double target = s.now + (seconds > 0 ? seconds : 0);
    while (!s.pending.empty() && s.pending.begin()->first <= target) {
        // Taken out before it runs, so the action can itself schedule more. With now at 0,
        // advance(0.5) runs an action due at 0.3, and one it schedules 0.1 later runs too, at 0.4.
        auto node = s.pending.extract(s.pending.begin());
        s.now = node.key();
        node.mapped()();
    }
    s.now = target;
}

void UIAnimationClock::finishAll() {
    auto& s = state();
    while (!s.pending.empty()) {
        auto node = s.pending.extract(s.pending.begin());
        if (node.key() > s.now) s.now = node.key();
        node.mapped()();
    }
}

std::size_t UIAnimationClock::pendingCount() { return state().pending.size(); }

void UIAnimationClock::schedule(double afterSeconds, std::function<void()> action) {
    if (!action) return;
    auto& s = state();
    if (s.mode == Mode::immediate || afterSeconds <= 0) {
        action();
        return;
    }
    s.pending.emplace(s.now + afterSeconds, std::move(action));
}

}  // namespace UIKit
