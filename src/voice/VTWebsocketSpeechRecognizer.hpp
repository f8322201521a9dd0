#pragma once

#include <memory>

class ASRWrapper;

// The speech recogniser over the service's speech websocket. Callers reach the session operations
// through its handler.
class VTWebsocketSpeechRecognizer {
  public:
    struct Fault;  // RecognizerFault.hpp

    explicit VTWebsocketSpeechRecognizer(std::shared_ptr<ASRWrapper> handler) : handler(std::move(handler)) {}

    const std::shared_ptr<ASRWrapper> handler;
};
