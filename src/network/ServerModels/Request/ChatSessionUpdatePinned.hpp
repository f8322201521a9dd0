#pragma once

#include <string>

namespace ServerModels::Request {

// The body of pinning or unpinning a conversation: its new state.
struct ChatSessionUpdatePinned {
    std::string chat_session_id;
    bool pinned = false;

    std::string jsonText() const;
};

}  // namespace ServerModels::Request
