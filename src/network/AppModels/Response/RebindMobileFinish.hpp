#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

namespace AppModels::Response {

// The closed number change: the user with the new number.
struct RebindMobileFinish {
    ServerModels::User user;
    static RebindMobileFinish decode(const Foundation::JSONNode& node);
};

}  // namespace AppModels::Response
