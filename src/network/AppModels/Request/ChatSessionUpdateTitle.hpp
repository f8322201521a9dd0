#pragma once

#include <string>

namespace AppModels::Request {

// The body of retitling a conversation: the title is sent as it is given.
struct ChatSessionUpdateTitle {
    std::string chat_session_id;
    std::string title;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
