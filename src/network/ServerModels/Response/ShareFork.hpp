#pragma once

#include "platform/json/JSONNode.hpp"

#include <string>

namespace ServerModels::Response {

// The conversation a fork of a shared link made for the user.
struct ShareFork {
    std::string chat_session_id;

    static ShareFork decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
