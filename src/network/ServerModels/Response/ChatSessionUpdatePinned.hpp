#pragma once

#include "platform/json/JSONNode.hpp"

namespace ServerModels::Response {

// The answer of pinning or unpinning a conversation; only its business data has a shape.
struct ChatSessionUpdatePinned {
    struct Body {
        double chat_session_updated_at = 0;  // seconds since 1970

        static Body decode(const Foundation::JSONNode& node);
    };
};

}  // namespace ServerModels::Response
