#pragma once

#include "platform/json/JSONNode.hpp"

#include <optional>
#include <string>

namespace ServerModels::Response {

// The answer of retitling a conversation: the title the service stored and when.
struct UpdateTitle {
    std::optional<double> chat_session_updated_at;  // seconds since 1970
    std::optional<std::string> title;

    static UpdateTitle decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
