#pragma once

#include "platform/concurrency/Executor.hpp"
#include "platform/net/URLRequest.hpp"
#include "platform/net/WebSocketEvent.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Net {

// One websocket connection ("ws://" or "wss://"), made from a URL request: its headers go with the
// opening handshake and its timeout interval limits the connection's opening (TCP, TLS and the
// handshake). TLS peer and host verification are always on; the trusted certificates are the
// system's and, besides them, Session's process default.
//
// Every operation is safe from any thread and returns at once. Frames written before the
// connection opens go out, in order, once it opens. Events are delivered one at a time on the
// callback queue (the main actor unless set), in the order they happened. Destroying the
// connection closes it and delivers nothing more.
class WebSocket {
  public:
    using EventHandler = std::function<void(const WebSocketEvent&)>;

    explicit WebSocket(URLRequest request);
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    const URLRequest& request() const { return request_; }

    // Set before connect().
    void setCallbackQueue(Concurrency::ExecutorRef queue);
    void setOnEvent(EventHandler handler);

    void connect();
    // Before the connection opens: gives the attempt up (event "cancelled"). While open: the closing
    // handshake with this code, after the frames already written ("disconnected" follows).
    void disconnect(std::uint16_t closeCode = 1000);

    void writeBinary(std::string data);
    void writeText(std::string text);
    void writePing(std::string data);

    struct Impl;

  private:
    URLRequest request_;
    std::shared_ptr<Impl> impl_;
};

}  // namespace Net
