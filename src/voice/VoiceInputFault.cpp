/*
 * Turns the faults of voice input into text in two forms: a nested printed form and a flatter
 * reason for analytics. A service fault prints the engine error or recogniser fault it wraps, and
 * an engine error can hold a service fault in turn, so description() may recurse through both
 * types. Each visitor ends in a plain else that stands for the one case not named above it; a case
 * added to a variant needs its own branch, or it takes that last text.
 */
#include "src/voice/VoiceInputFault.hpp"

#include <type_traits>

namespace {

// Shared by the printed form and the analytics reason. Domain "D", code -5 and an empty
// description give: Error Domain=D Code=-5 "(null)".
std::string printedURLError(const Net::URLError& error) {
    return "Error Domain=" + error.domain + " Code=" + std::to_string(error.code) + " \"" +
           (error.description.empty() ? std::string("(null)") : error.description) + "\"";
}

}  // namespace

std::string VTWebsocketSpeechRecognizer::Fault::description() const {
    return std::visit(
        [](const auto& c) -> std::string {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, WebsocketError>) {
                return "websocketError(" + printedURLError(c.error) + ")";
            } else if constexpr (std::is_same_v<T, BizError>) {
                // Code 3, message "busy" and no toast print as bizError(code: 3, msg: "busy",
                // toast: nil). The texts go in as they are, without escaping quotes inside them.
                return "bizError(code: " + std::to_string(c.code) + ", msg: \"" + c.msg +
                       "\", toast: " + (c.toast ? "\"" + *c.toast + "\"" : std::string("nil")) + ")";
            } else if constexpr (std::is_same_v<T, UrlError>) {
                return "urlError";
            } else if constexpr (std::is_same_v<T, RequireLogin>) {
                return "requireLogin";
            } else if constexpr (std::is_same_v<T, VoiceDisabled>) {
                return "voiceDisabled";
            } else if constexpr (std::is_same_v<T, DisconnectedWithoutEnd>) {
                return "disconnectedWithoutEnd";
            } else {
                return "connectTimeout";
            }
        },
        value);
}

std::string VTVoiceInputService::VTAudioEngine::EngineError::description() const {
    return std::visit(
        [](const auto& c) -> std::string {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, AudioEngineFailedToStart>) {
                return "audioEngineFailedToStart(" + c.error.printed() + ")";
            } else if constexpr (std::is_same_v<T, AudioSessionFailedToConfigure>) {
                // A failed configuration carries either a platform error or a whole service fault;
                // the platform error is tried first, which leaves the fault for the std::get
                // below.
                if (const auto* platform = std::get_if<Media::AudioError>(&c.error)) {
                    return "audioSessionFailedToConfigure(" + platform->printed() + ")";
                }
                // The fault sits behind a pointer because a Fault contains an EngineError by
                // value, and a type cannot contain itself.
                const auto& fault = std::get<std::shared_ptr<const VTVoiceInputService::Fault>>(c.error);
                // A null pointer prints as empty brackets.
                return "audioSessionFailedToConfigure(" + (fault ? fault->description() : std::string()) +
                       ")";
            } else if constexpr (std::is_same_v<T, InternalAudioException>) {
                return "internalAudioException(" + c.exception.name + ": " + c.exception.reason + ")";
            } else if constexpr (std::is_same_v<T, AuthorizaionFailed>) {
                return "authorizaionFailed";
            } else {
                return "converterFailedToInitialize";
            }
        },
        value);
}

// The wrapped error's text goes inside the brackets, so layers nest from the outside in: a
// recogniser timeout while connecting reads recognizerError(connectTimeout).
std::string VTVoiceInputService::Fault::description() const {
    return std::visit(
        [](const auto& c) -> std::string {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, EngineErrorCase>) {
                return "engineError(" + c.error.description() + ")";
            } else if constexpr (std::is_same_v<T, RecognizerErrorCase>) {
                return "recognizerError(" + c.error.description() + ")";
            } else if constexpr (std::is_same_v<T, UserCancel>) {
                return "userCancel";
            } else if constexpr (std::is_same_v<T, WaitResultTimeout>) {
                return "waitResultTimeout";
            } else if constexpr (std::is_same_v<T, Interrupted>) {
                return "interrupted";
            } else {
                return "taskCancelled";
            }
        },
        value);
}

// Checks the engine case, then the recogniser case, then the cases without a payload. A fault
// holds one case at a time, so at most one of these matches.
std::string VTVoiceInputService::Fault::reportReason() const {
    using Recognizer = VTWebsocketSpeechRecognizer::Fault;
    using Engine = VTAudioEngine::EngineError;
    if (const auto* engineError = engine()) {
        if (const auto* configure = std::get_if<Engine::AudioSessionFailedToConfigure>(&engineError->value)) {
            const auto* platform = std::get_if<Media::AudioError>(&configure->error);
            // Domain and code must both match, as the same number in another domain is a different
            // error. A configuration error that holds a service fault has no platform error and
            // takes the general text below.
            if (platform && platform->domain == Media::AudioError::osStatusDomain &&
                platform->code == Media::fourCharCode("!pri")) {
                return "engine error: system busy";
            }
        }
        // The other engine errors keep their full printed form, for example "engine error:
        // authorizaionFailed".
        return "engine error: " + engineError->description();
    }
    if (const auto* recognizerError = recognizer()) {
        return std::visit(
            [](const auto& c) -> std::string {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, Recognizer::WebsocketError>) {
                    return "reg error: websocketError: " + printedURLError(c.error);
                } else if constexpr (std::is_same_v<T, Recognizer::BizError>) {
                    // Only the code is reported; the message and toast appear in description()
                    // alone. Code 3 gives "reg error: bizError(3)".
                    return "reg error: bizError(" + std::to_string(c.code) + ")";
                } else if constexpr (std::is_same_v<T, Recognizer::UrlError>) {
                    return "reg error: urlError";
                } else if constexpr (std::is_same_v<T, Recognizer::RequireLogin>) {
                    return "reg error: requireLogin";
                } else if constexpr (std::is_same_v<T, Recognizer::VoiceDisabled>) {
                    return "reg error: voiceDisabled";
                } else if constexpr (std::is_same_v<T, Recognizer::DisconnectedWithoutEnd>) {
                    return "reg error: disconnectedWithoutEnd";
                } else {
                    return "reg error: connectTimeout";
                }
            },
            recognizerError->value);
    }
    if (is<WaitResultTimeout>()) return "wait ws timeout";
    if (is<Interrupted>()) return "system interrupted";
    // userCancel and taskCancelled end here, with an empty reason.
    return "";
}
