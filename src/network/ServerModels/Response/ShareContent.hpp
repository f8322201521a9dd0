#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/Message.hpp"

#include <optional>
#include <string>
#include <vector>

namespace ServerModels::Response {

// What a shared link shows: its title, an optional hint and the shared messages in the service's order.
struct ShareContent {
    std::string title;
    std::optional<std::string> hint;
    std::vector<Message> messages;

    static ShareContent decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
