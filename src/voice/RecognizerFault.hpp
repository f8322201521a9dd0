#pragma once

#include "platform/net/RequestError.hpp"
#include "src/voice/VTWebsocketSpeechRecognizer.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The recogniser's own failures.
struct VTWebsocketSpeechRecognizer::Fault {
    struct WebsocketError {
        Net::URLError error;
    };
    struct BizError {
        std::int64_t code = 0;
        std::string msg;
        std::optional<std::string> toast;
    };
    struct UrlError {};
    struct RequireLogin {};
    struct VoiceDisabled {};
    struct DisconnectedWithoutEnd {};
    struct ConnectTimeout {};

    std::variant<WebsocketError, BizError, UrlError, RequireLogin, VoiceDisabled, DisconnectedWithoutEnd,
                 ConnectTimeout>
        value;

    // The printed form: the case name, with its payload in brackets where it has one.
    std::string description() const;
};
