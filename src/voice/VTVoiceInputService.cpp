/*
 * Builds a recording in two steps, the engine's capture and then the recogniser's session over the
 * captured stream, and keeps one callback that ends the current result stream. start() arms the
 * callback last, so a failure in either step returns early and leaves the earlier one in place.
 */
#include "src/voice/VTVoiceInputService.hpp"

#include "platform/concurrency/GlobalActors.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/foundation/Try.hpp"
#include "src/voice/ASRWrapper.hpp"
#include "src/voice/AudioStream.hpp"
#include "src/voice/VTWebsocketSpeechRecognizer.hpp"

// cancel_ starts as an empty function, so cancel() before the first start does nothing.
VTVoiceInputService::VTVoiceInputService(std::shared_ptr<VTWebsocketSpeechRecognizer> recognizer,
                                         std::shared_ptr<VTAudioEngine> engine)
    : recognizer_(std::move(recognizer)), engine_(std::move(engine)), cancel_([] {}) {}

VTVoiceInputService::~VTVoiceInputService() {
    *alive_ = false;
}

Concurrency::Task<std::expected<VTVoiceInputService::Started, VTVoiceInputService::Fault>>
VTVoiceInputService::start(FetchStarted fetchStarted, FetchFinished fetchFinished) {
    auto captureResult = co_await engine_->start(AudioBufferFormat::opus);
    auto capture = VT_CO_TRY(std::move(captureResult));
    auto publisher = VT_CO_TRY(
        recognizer_->handler->start(capture.stream, std::move(fetchStarted), std::move(fetchFinished)));
    // Holds the service only weakly: a later start replaces the callback without calling it.
    cancel_ = [inner = publisher.inner, hook = publisher.hookFinish, alive = std::weak_ptr<bool>(alive_),
               this] {
        inner.sendFailure(Fault::userCancel());
        if (hook) hook();
        if (auto stillAlive = alive.lock(); stillAlive && *stillAlive) cancel_ = [] {};
    };
    co_return Started{publisher.inner, capture.audioContext};
}

void VTVoiceInputService::cancel() {
    // Called directly, cancel_ would be overwritten inside its own call, destroying the running
    // lambda and its captures.
    const auto callback = cancel_;  // the callback may replace itself
    if (callback) callback();
}

Concurrency::Task<void> VTVoiceInputService::stopEngine() {
    // The engine is a parameter, not a capture, so that the coroutine's own frame keeps it alive.
    auto stop = [](std::shared_ptr<VTAudioEngine> engine) -> Concurrency::Task<void> {
        engine->stop();
        co_return;
    };
    co_await Concurrency::runOn(Concurrency::VTEngineActor::executor(), stop(engine_));
}
