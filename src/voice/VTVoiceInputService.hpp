#pragma once

#include "platform/combine/PassthroughSubject.hpp"
#include "platform/concurrency/Task.hpp"
#include "src/voice/AudioContext.hpp"
#include "src/voice/VTSpeechRecognizerResult.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class VTWebsocketSpeechRecognizer;

// Ties the capture engine to the speech recogniser for one hold-to-talk recording at a time: starts
// the capture, hands its audio to the recogniser, and gives the caller the result stream, a way to
// cancel it and a way to stop the capture. Its own operations run on the main actor; the engine's
// work on VTEngineActor.
class VTVoiceInputService {
  public:
    class VTAudioEngine;  // VTAudioEngine.hpp
    struct Fault;         // VoiceInputFault.hpp

    using ResultStream = Combine::PassthroughSubject<VTSpeechRecognizerResult, Fault>;
    using FetchStarted = std::function<Concurrency::Task<void>(std::string audioId)>;
    using FetchFinished =
        std::function<Concurrency::Task<void>(std::string audioId, std::int64_t elapsedMs, bool gotText)>;

    struct Started {
        ResultStream results;
        AudioContext audioContext;
    };

    VTVoiceInputService(std::shared_ptr<VTWebsocketSpeechRecognizer> recognizer,
                        std::shared_ptr<VTAudioEngine> engine);
    ~VTVoiceInputService();

    const std::shared_ptr<VTWebsocketSpeechRecognizer>& recognizer() const { return recognizer_; }
    const std::shared_ptr<VTAudioEngine>& engine() const { return engine_; }

    // Starts the capture (Opus) and a recognition session over its audio. When it returns, audio is
    // captured and streamed, and cancel() is armed. A failure of the recogniser's start leaves the
    // capture running until stopEngine(). Main actor.
    Concurrency::Task<std::expected<Started, Fault>> start(FetchStarted fetchStarted,
                                                           FetchFinished fetchFinished);
    // Ends the current result stream with userCancel, once. Main actor.
    void cancel();
    // Stops the capture on VTEngineActor and comes back. Does nothing when no capture runs.
    Concurrency::Task<void> stopEngine();

  private:
    std::shared_ptr<VTWebsocketSpeechRecognizer> recognizer_;
    std::shared_ptr<VTAudioEngine> engine_;
    std::function<void()> cancel_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
