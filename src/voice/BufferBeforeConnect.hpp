#pragma once

#include "platform/net/WebSocketEvent.hpp"
#include "src/foundation/LockedVariable.hpp"
#include "src/voice/VTWebSocket.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Holds outgoing frames until the connection opens, then replays them in order and passes later
// frames straight through. A send and the switch to passing are atomic to each other (both run
// under the buffer's lock), so every frame goes out once and in the order of sending. Nothing
// switches back: after a disconnect, frames still go to the closed connection.
template <class Socket>
class BufferBeforeConnect final : public VTWebSocket {
  public:
    struct BufferType {
        enum class Kind { bin, text, ping, close };
        Kind kind;
        std::string bytes;
    };
    using EventHandler = std::function<void(const Net::WebSocketEvent&)>;

    explicit BufferBeforeConnect(std::shared_ptr<Socket> socket) : socket_(std::move(socket)) {}

    VTWebSocket& socket() override { return *socket_; }
    Socket& rawSocket() { return *socket_; }

    void sendBinary(std::string bytes) override {
        sendOrHold(BufferType{BufferType::Kind::bin, std::move(bytes)});
    }
    void disconnect() override { sendOrHold(BufferType{BufferType::Kind::close, {}}); }

    bool isConnected() const { return connected_.value(); }
    std::size_t heldCount() const { return buffer_.value().size(); }

    // The event hook to put in front of a handler: on "connected" it switches the wrapper (when it
    // still exists) to passing and replays what it held; every event then goes on to `next`.
    static EventHandler intercept(std::weak_ptr<BufferBeforeConnect> wrapper, EventHandler next) {
        return [wrapper = std::move(wrapper), next = std::move(next)](const Net::WebSocketEvent& event) {
            if (std::holds_alternative<Net::WebSocketEvents::Connected>(event)) {
                if (auto self = wrapper.lock()) self->flush();
            }
            if (next) next(event);
        };
    }

    // Switches to passing and replays the held frames in order.
    void flush() {
        buffer_.withLock([this](std::vector<BufferType>& held) {
            connected_.setValue(true);
            for (auto& frame : held) replay(frame);
            held.clear();
        });
    }

  protected:
    void sendEncodedJSON(std::string text) override {
        sendOrHold(BufferType{BufferType::Kind::text, std::move(text)});
    }

  private:
    void sendOrHold(BufferType frame) {
        buffer_.withLock([&](std::vector<BufferType>& held) {
            if (connected_.value()) {
                replay(frame);
            } else {
                held.push_back(std::move(frame));
            }
        });
    }

    void replay(BufferType& frame) {
        switch (frame.kind) {
            case BufferType::Kind::bin:
                socket_->sendBinary(std::move(frame.bytes));
                break;
            case BufferType::Kind::text:
                socket_->sendText(std::move(frame.bytes));
                break;
            case BufferType::Kind::ping:
                socket_->sendPing(std::move(frame.bytes));
                break;
            case BufferType::Kind::close:
                socket_->disconnect();
                break;
        }
    }

    std::shared_ptr<Socket> socket_;
    LockedVariable<bool> connected_{false};
    LockedVariable<std::vector<BufferType>> buffer_{{}};
};
