#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/media/AudioEngine.hpp"
#include "platform/media/AudioFormat.hpp"
#include "platform/media/AudioPCMBuffer.hpp"
#include "platform/media/AudioSession.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/voice/AudioBufferFormat.hpp"
#include "src/voice/AudioContext.hpp"
#include "src/voice/AudioSpectrumProcessor.hpp"
#include "src/voice/VTVoiceInputService.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class AudioStreamHolder;

// Captures the microphone for hold-to-talk: configures and activates the audio session, runs a
// capture engine with a tap on its input, and turns every tap buffer into Opus packets (16 kHz,
// mono, 40 ms each) or passes it on as PCM, on an audio stream. For every tap buffer it also
// computes the spectrum bars and records the RMS level. Configuration, start and teardown run on
// VTEngineActor; the tap work runs on the capture thread.
class VTVoiceInputService::VTAudioEngine
    : public std::enable_shared_from_this<VTVoiceInputService::VTAudioEngine> {
  public:
    struct EngineError;  // EngineError.hpp

    // The Opus packet length in frames: 40 ms at 16 kHz.
    static constexpr std::uint32_t opusFramesPerPacket = 640;
    static constexpr std::size_t barCount = 55;

    struct Environment {
        // The capture engine's input (the machine's by default).
        std::function<std::shared_ptr<Media::AudioEngine>()> makeAudioEngine;
        Media::AudioSession* session = nullptr;  // the shared session by default
        // The remote settings "ignore_bluetooth_input" and "pre_configure_audio_session" (default
        // true each), read on the main actor.
        std::function<bool()> ignoreBluetoothInput;
        std::function<bool()> preConfigureAudioSession;
        // The spectrum's random source (the default generator unless set).
        AudioSpectrumProcessor::RandomFactor randomFactor;
    };

    // What a start gives: the audio stream and the audio situation.
    struct Capture;

    // Builds the engine; with pre-configuration on, configures the session ahead of the first
    // recording in a task on VTEngineActor.
    static std::shared_ptr<VTAudioEngine> make();
    static std::shared_ptr<VTAudioEngine> make(Environment environment);
    ~VTAudioEngine();

    Concurrency::Task<std::expected<void, Fault>> configureAudioSession();
    Concurrency::Task<std::expected<Capture, Fault>> start(AudioBufferFormat format);
    void deactivateAudioSession();
    // The running capture's stop; nothing when no capture runs. Safe from any thread, runs once.
    void stop();

    const CurrentValuePublished<std::vector<double>>& eqBars() const { return eqBars_; }
    // One level per tap buffer of the current recording. Main actor.
    const std::vector<float>& rmsValues() const { return rmsValues_; }
    bool hasConfiguredAudioSession() const;
    Media::AudioEngine& audioEngine() { return *audioEngine_; }
    const std::optional<Media::AudioFormat>& opusFormat() const { return opusFormat_; }

    struct Token {};
    VTAudioEngine(Token, Environment environment);

  private:
    Media::AudioSession& session() const;
    void onTap(const std::shared_ptr<Media::AudioPCMBuffer>& buffer);

    Environment environment_;
    std::shared_ptr<Media::AudioEngine> audioEngine_;
    std::optional<Media::AudioFormat> opusFormat_;
    mutable std::mutex mutex_;
    bool hasConfiguredAudioSession_ = false;
    std::function<void()> stop_;
    AudioSpectrumProcessor spectrumProcesser_;
    std::vector<float> spectrumWindow_;  // the newest channel-0 samples, for the spectrum
    std::vector<float> rmsValues_;
    CurrentValuePublished<std::vector<double>> eqBars_{std::vector<double>(barCount, 0.0)};
};
