#pragma once

#include <string>

namespace AppModels::Request {

// The body of deleting one conversation.
struct ChatSessionDelete {
    std::string chat_session_id;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
