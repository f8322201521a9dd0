/*
 * Supplies the time source of a hold-to-talk press from the media clock, task sleeps and
 * main-actor timers, with one shared instance handed out by reference. The repeating tick is a
 * chain of one-shot timers owned by the handle that everySecond returns, so dropping the last copy
 * of it ends the chain.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceClock.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"

namespace {

// Reschedules itself each second until its owner lets go.
struct VoiceSecondTicker : std::enable_shared_from_this<VoiceSecondTicker> {
    std::function<void()> onTick;
    Concurrency::TimerToken token;
    void schedule() {
        // A strong capture here would let the pending timer keep the ticker alive after its owner
        // had released it.
        token = Concurrency::MainActor::postAfter(std::chrono::seconds(1), [weak = weak_from_this()] {
            const auto self = weak.lock();
            if (!self) return;
            // Arming the next timer first lets onTick release the handle: the destructor then
            // cancels the token just stored.
            self->schedule();
            self->onTick();
        });
    }
    ~VoiceSecondTicker() { token.cancel(); }
};

}  // namespace

VoiceClock VoiceClock::system() {
    VoiceClock clock;
    clock.now = [] { return Concurrency::currentMediaTime(); };
    clock.sleep = [](std::chrono::nanoseconds duration) -> Concurrency::Task<bool> {
        const auto slept = co_await Concurrency::sleep(duration);
        co_return slept.has_value();
    };
    clock.everySecond = [](std::function<void()> onTick) -> std::shared_ptr<void> {
        auto ticker = std::make_shared<VoiceSecondTicker>();
        ticker->onTick = std::move(onTick);
        ticker->schedule();
        return ticker;
    };
    return clock;
}

VoiceClock& VoiceClock::shared() {
    static VoiceClock clock = system();
    return clock;
}
