#pragma once

#include <optional>
#include <string>

#include "src/chat/SseTransaction.hpp"

// What the composer hands to the send flows: the prompt's text, the recording it was spoken in, and
// the stream attempt it starts.
struct UserPrompt {
    std::string text;
    std::optional<std::string> audioId;
    Sse::Transaction sseTransaction;
};
