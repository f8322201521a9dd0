#pragma once

#include "platform/net/WebSocket.hpp"
#include "src/voice/VTWebSocket.hpp"

#include <memory>

// The websocket client's connection seen as a VTWebSocket: disconnecting closes with code 1000,
// and every send writes one frame without asking for a completion.
class RawWebSocket final : public VTWebSocket {
  public:
    explicit RawWebSocket(std::shared_ptr<Net::WebSocket> connection) : connection_(std::move(connection)) {}

    VTWebSocket& socket() override { return *this; }
    void disconnect() override { connection_->disconnect(1000); }
    void sendBinary(std::string bytes) override { connection_->writeBinary(std::move(bytes)); }
    void sendText(std::string bytes) override { connection_->writeText(std::move(bytes)); }
    void sendPing(std::string bytes) { connection_->writePing(std::move(bytes)); }

    void setOnEvent(Net::WebSocket::EventHandler handler) { connection_->setOnEvent(std::move(handler)); }
    void connect() { connection_->connect(); }
    Net::WebSocket& connection() { return *connection_; }

  protected:
    void sendEncodedJSON(std::string text) override { connection_->writeText(std::move(text)); }

  private:
    std::shared_ptr<Net::WebSocket> connection_;
};
