#pragma once

#include "src/voice/VTWebSocket.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The messages of the speech websocket.
namespace SpeechWireMessage {

// Client to server: {"type":"finish","finish_reason":"done"|"cancel"}.
struct Finish {
    std::string type = "finish";
    std::string finish_reason;
};
std::expected<std::string, JSONEncodingError> encodeJSON(const Finish& finish);

// Server to client, told apart by "type".
struct Start {
    std::string id;  // "audio_id"
};
struct Result {
    std::string result;
};
struct End {
    std::int64_t code = 0;
    std::optional<std::string> msg;
    std::optional<std::string> toast;
};
using Response = std::variant<Start, Result, End>;

// The error of a text that is not one of the three: its text, e.g. "error type: partial".
struct DecodeError {
    std::string domain;
    int code = -1;
};
std::expected<Response, DecodeError> decodeResponse(std::string_view text);

}  // namespace SpeechWireMessage
