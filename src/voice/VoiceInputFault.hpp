#pragma once

#include "src/voice/EngineError.hpp"
#include "src/voice/RecognizerFault.hpp"
#include "src/voice/VTVoiceInputService.hpp"

#include <string>
#include <variant>

// The one error type of voice input. Each layer wraps the errors of the layer below in one case
// and passes the other faults on unchanged.
struct VTVoiceInputService::Fault {
    struct EngineErrorCase {
        VTAudioEngine::EngineError error;
    };
    struct RecognizerErrorCase {
        VTWebsocketSpeechRecognizer::Fault error;
    };
    struct UserCancel {};
    struct WaitResultTimeout {};
    struct Interrupted {};
    struct TaskCancelled {};

    std::variant<EngineErrorCase, RecognizerErrorCase, UserCancel, WaitResultTimeout, Interrupted,
                 TaskCancelled>
        value;

    static Fault engineError(VTAudioEngine::EngineError error) { return {EngineErrorCase{std::move(error)}}; }
    static Fault recognizerError(VTWebsocketSpeechRecognizer::Fault error) {
        return {RecognizerErrorCase{std::move(error)}};
    }
    static Fault userCancel() { return {UserCancel{}}; }
    static Fault waitResultTimeout() { return {WaitResultTimeout{}}; }
    static Fault interrupted() { return {Interrupted{}}; }
    static Fault taskCancelled() { return {TaskCancelled{}}; }

    template <class Case>
    bool is() const {
        return std::holds_alternative<Case>(value);
    }
    const VTAudioEngine::EngineError* engine() const {
        const auto* c = std::get_if<EngineErrorCase>(&value);
        return c ? &c->error : nullptr;
    }
    const VTWebsocketSpeechRecognizer::Fault* recognizer() const {
        const auto* c = std::get_if<RecognizerErrorCase>(&value);
        return c ? &c->error : nullptr;
    }

    // The printed form: the case name, with its payload in brackets where it has one.
    std::string description() const;
    // The error reason text of the voice analytics.
    std::string reportReason() const;
};
