#pragma once

#include "platform/json/JSONNode.hpp"

#include <string>

namespace ServerModels::Response {

// The id of a new shared link.
struct ShareCreate {
    std::string share_id;

    static ShareCreate decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
