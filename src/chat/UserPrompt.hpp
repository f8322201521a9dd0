#pragma once

#include "src/chat/SseTransaction.hpp"

#include <optional>
#include <string>

// What the composer hands over to send: the text and the recording's audio id. Its transaction is
// the composer's own; the stream flows use the one the chat page makes for the send.
struct UserPrompt {
    std::string text;
    std::optional<std::string> audioId;
    Sse::Transaction transaction;
};
