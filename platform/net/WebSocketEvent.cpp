/*
 * Names an event by using its variant index into a table that must keep the variant's own order.
 */
#include "platform/net/WebSocketEvent.hpp"

namespace Net {

const char* eventName(const WebSocketEvent& event) {
    static constexpr const char* names[] = {
        "connected",        "disconnected",       "text",      "binary",    "pong", "ping", "error",
        "viabilityChanged", "reconnectSuggested", "cancelled", "peerClosed"};
    return names[event.index()];
}

}  // namespace Net
