/*
 * Delivers screen frames to the display links held in one shared registry. frame() records the
 * time and fires the links, and each link decides for itself whether it is due; step() produces
 * such frames at the screen's interval. Adding a link puts an owning reference in the registry,
 * and invalidating it takes that out.
 */
#include "platform/uikit/CADisplayLink.hpp"

#include <algorithm>
#include <vector>

#include "platform/uikit/UIScreen.hpp"

namespace UIKit {

namespace {
struct Registry {
    std::vector<std::shared_ptr<CADisplayLink>> links;
    double lastFrame = 0;
    // A depth rather than a flag, so a frame run from inside a target leaves isDelivering() true
    // until the outer one ends.
    int delivering = 0;
};
Registry& registry() {
    static Registry r;
    return r;
}
double screenInterval() { return 1.0 / std::max(1, UIScreen::main().maximumFramesPerSecond()); }
}  // namespace

CADisplayLink::CADisplayLink(Target target) : target_(std::move(target)) {}
CADisplayLink::~CADisplayLink() = default;

void CADisplayLink::addToMainRunLoop() {
    if (!valid_ || added_) return;
    added_ = true;
    registry().links.push_back(shared_from_this());
}

void CADisplayLink::invalidate() {
    if (!valid_) return;
    valid_ = false;
    target_ = nullptr;
    if (added_) {
        added_ = false;
        auto& links = registry().links;
        // Comes last because the registry may hold the final reference to this link; no member is
        // touched afterwards.
        std::erase_if(links, [this](const auto& l) { return l.get() == this; });
    }
}

void CADisplayLink::fire(double now, double frameInterval) {
    // Checked at firing time because frame() walks a copy of the list: a link invalidated by an
    // earlier one in the same frame is still in that copy.
    if (!valid_ || isPaused || !target_) return;
    // A lower rate fires on the frames closest to its own period (a half-frame tolerance keeps
    // 60 on a 120 screen at every second frame).
    double interval = frameInterval;
    if (preferredFramesPerSecond > 0) interval = std::max(frameInterval, 1.0 / preferredFramesPerSecond);
    // A negative lastFired_ means it has not fired yet, so the first frame passes. At 30 on a 120
    // screen the threshold is 33.3 - 4.2 = 29.2 ms: the frame at 25 ms is skipped and the one at
    // 33.3 ms fires.
    if (lastFired_ >= 0 && now - lastFired_ < interval - frameInterval / 2) return;
    duration_ = interval;
    timestamp_ = now;
    targetTimestamp_ = now + interval;
    lastFired_ = now;
    // The target may invalidate its own link, which clears target_ and drops the registry's
    // reference; these two copies keep both alive until the call returns.
    auto keep = shared_from_this();
    auto target = target_;
    target(*this);
}

void CADisplayLink::frame(double now) {
    auto& r = registry();
    r.lastFrame = now;
    const double interval = screenInterval();
    const auto links = r.links;  // links added while firing start with the next frame
    ++r.delivering;
    for (const auto& link : links) link->fire(now, interval);
    --r.delivering;
}

int CADisplayLink::step(double seconds) {
    auto& r = registry();
    const double interval = screenInterval();
    const double end = r.lastFrame + std::max(0.0, seconds);
    int frames = 0;
    // Tolerate rounding so that 1 s at 120 fps gives 120 frames.
    while (r.lastFrame + interval <= end + 1e-9) {
        frame(r.lastFrame + interval);
        ++frames;
    }
    return frames;
}

double CADisplayLink::lastFrameTime() { return registry().lastFrame; }
bool CADisplayLink::isDelivering() { return registry().delivering > 0; }
std::size_t CADisplayLink::activeCount() { return registry().links.size(); }
std::size_t CADisplayLink::runningCount() {
    const auto& links = registry().links;
    return static_cast<std::size_t>(
        std::count_if(links.begin(), links.end(), [](const auto& l) { return !l->isPaused; }));
}

void CADisplayLink::reset() {
    auto& r = registry();
    const auto links = r.links;
    // Walks a copy, since invalidate() erases from the registry's own list.
    for (const auto& l : links) l->invalidate();
    r.links.clear();
    r.lastFrame = 0;
}

}  // namespace UIKit
