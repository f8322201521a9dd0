#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

namespace ServerModels::Response {

// The business data of a password sign-in.
struct UsersLogin {
    ServerModels::User user;
    static UsersLogin decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
