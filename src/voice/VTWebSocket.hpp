#pragma once

#include <expected>
#include <string>

#include "platform/foundation/Try.hpp"

// A value that could not be encoded as JSON.
struct JSONEncodingError {
    std::string description;
};

// A small protocol over one websocket connection. A wrapper passes every operation to the socket
// it wraps unless it overrides it; a raw connection is its own socket.
class VTWebSocket {
  public:
    virtual ~VTWebSocket() = default;

    // The socket this one wraps; a raw connection returns itself.
    virtual VTWebSocket& socket() = 0;

    // Closes the connection.
    virtual void disconnect() { socket().disconnect(); }
    // One binary frame.
    virtual void sendBinary(std::string bytes) { socket().sendBinary(std::move(bytes)); }
    // One text frame of UTF-8 bytes.
    virtual void sendText(std::string bytes) { socket().sendText(std::move(bytes)); }

    // Encodes the value as JSON (through its encodeJSON) and sends it as one text frame. An encoding
    // failure is returned, and nothing is sent.
    template <class T>
    std::expected<void, JSONEncodingError> sendJSON(const T& value) {
        auto text = VT_TRY(encodeJSON(value));
        sendEncodedJSON(std::move(text));
        return {};
    }

  protected:
    // Sends JSON text that has been encoded already.
    virtual void sendEncodedJSON(std::string text) { socket().sendEncodedJSON(std::move(text)); }
};
