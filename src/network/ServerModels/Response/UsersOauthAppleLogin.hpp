#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

#include <optional>
#include <string>

namespace ServerModels::Response {

// The business data of the Apple sign-in: the user of a linked account, or the signature a new one
// binds a number with. Absent and null keys are both absent.
struct UsersOauthAppleLogin {
    std::optional<ServerModels::User> user;
    std::optional<std::string> signature;
    static UsersOauthAppleLogin decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
