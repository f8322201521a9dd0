#pragma once

#include "platform/net/HTTPHeaders.hpp"
#include "platform/net/RequestError.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace Net {

// What a websocket connection reports, one event at a time on its callback queue.
namespace WebSocketEvents {
struct Connected {
    HTTPHeaders headers;  // of the handshake's response
};
struct Disconnected {
    std::string reason;
    std::uint16_t code = 0;
};
struct Text {
    std::string text;
};
struct Binary {
    std::string data;
};
struct Pong {
    std::optional<std::string> data;
};
struct Ping {
    std::optional<std::string> data;
};
struct Error {
    std::optional<URLError> error;
};
struct ViabilityChanged {
    bool viable = false;
};
struct ReconnectSuggested {
    bool suggested = false;
};
// The connection attempt was given up by the client before it opened.
struct Cancelled {};
// The peer ended the connection without a closing handshake.
struct PeerClosed {};
}  // namespace WebSocketEvents

using WebSocketEvent = std::variant<
    WebSocketEvents::Connected, WebSocketEvents::Disconnected, WebSocketEvents::Text, WebSocketEvents::Binary,
    WebSocketEvents::Pong, WebSocketEvents::Ping, WebSocketEvents::Error, WebSocketEvents::ViabilityChanged,
    WebSocketEvents::ReconnectSuggested, WebSocketEvents::Cancelled, WebSocketEvents::PeerClosed>;

// The event's name, for logs and tests ("connected", "text", ...).
const char* eventName(const WebSocketEvent& event);

}  // namespace Net
