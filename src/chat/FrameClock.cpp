/*
 * Drives a callback from the main screen's display link, one shared clock handing out a separate
 * link for each subscription.
 */
#include "src/chat/FrameClock.hpp"

#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIScreen.hpp"

namespace {

class DisplayLinkFrameClock final : public FrameClock {
  public:
    Combine::AnyCancellable onEachFrame(std::function<void()> onFrame) override {
        auto link =
            UIKit::CADisplayLink::make([onFrame = std::move(onFrame)](UIKit::CADisplayLink&) { onFrame(); });
        link->addToMainRunLoop();
        // The run loop holds the link until it is invalidated.
        return Combine::AnyCancellable([weak = std::weak_ptr(link)] {
            // The weak pointer keeps the subscription from owning the link; a link already gone
            // needs no invalidating.
            if (const auto held = weak.lock()) held->invalidate();
        });
    }
};

}  // namespace

std::chrono::milliseconds FrameClock::mainScreenInterval() {
    const int fps = UIKit::UIScreen::main().maximumFramesPerSecond();
    // Whole milliseconds, rounded down: 60 frames give 16, 120 give 8. A rate of zero or less
    // counts as 60, which also avoids dividing by zero.
    return std::chrono::milliseconds(1000 / (fps > 0 ? fps : 60));
}

std::shared_ptr<FrameClock> FrameClock::mainScreen() {
    static const auto clock = std::make_shared<DisplayLinkFrameClock>();
    return clock;
}
