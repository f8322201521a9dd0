#include "src/chat/FrameClock.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIScreen.hpp"

#include <atomic>

namespace {

class IntervalFrameClock final : public FrameClock {
public:
    explicit IntervalFrameClock(std::chrono::milliseconds interval) : interval_(interval) {}

    Combine::AnyCancellable onEachFrame(std::function<void()> onFrame) override {
        auto state = std::make_shared<Ticking>();
        state->onFrame = std::move(onFrame);
        state->interval = interval_;
        schedule(state);
        return Combine::AnyCancellable([state] {
            state->stopped = true;
            state->timer.cancel();
        });
    }

private:
    struct Ticking {
        std::function<void()> onFrame;
        std::chrono::milliseconds interval{16};
        Concurrency::TimerToken timer;
        bool stopped = false;  // main actor only
    };

    static void schedule(const std::shared_ptr<Ticking>& state) {
        state->timer = Concurrency::MainActor::postAfter(state->interval, [weak = std::weak_ptr(state)] {
            const auto held = weak.lock();
            if (!held || held->stopped) return;
            schedule(held);
            held->onFrame();
        });
    }

    std::chrono::milliseconds interval_;
};

}  // namespace

std::chrono::milliseconds FrameClock::mainScreenInterval() {
    const int fps = UIKit::UIScreen::main().maximumFramesPerSecond();
    return std::chrono::milliseconds(1000 / (fps > 0 ? fps : 60));
}

std::shared_ptr<FrameClock> FrameClock::mainScreen() {
    return std::make_shared<IntervalFrameClock>(mainScreenInterval());
}
