#pragma once

#include <memory>
#include <optional>
#include <string>

#include "src/chat/SseTransaction.hpp"
#include "src/models/AppModels/Session.hpp"

// One successful recognition start, shared by its result and completion handlers: the text so far,
// the audio id, whether the recording itself is over, and the conversation and send transaction the
// text will go to.
struct VoiceRecognitionContext {
    std::string text;
    bool gotResult = false;
    std::optional<std::string> audioId;
    bool spectrumFinished = false;
    std::shared_ptr<AppModels::Session> session;
    Sse::Transaction transaction;
};
