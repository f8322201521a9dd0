#pragma once

#include "platform/media/AudioError.hpp"
#include "src/voice/VTAudioEngine.hpp"

#include <memory>
#include <string>
#include <variant>

// The capture engine's failures.
struct VTVoiceInputService::VTAudioEngine::EngineError {
    // What went wrong underneath: the platform's error, or a fault of the configuration step that a
    // start wrapped once more.
    using Underlying = std::variant<Media::AudioError, std::shared_ptr<const VTVoiceInputService::Fault>>;

    struct AudioEngineFailedToStart {
        Media::AudioError error;
    };
    struct AudioSessionFailedToConfigure {
        Underlying error;
    };
    struct InternalAudioException {
        Media::AudioException exception;
    };
    struct AuthorizaionFailed {};
    struct ConverterFailedToInitialize {};

    std::variant<AudioEngineFailedToStart, AudioSessionFailedToConfigure, InternalAudioException,
                 AuthorizaionFailed, ConverterFailedToInitialize>
        value;

    // The printed form: the case name, with its payload in brackets where it has one.
    std::string description() const;
};
