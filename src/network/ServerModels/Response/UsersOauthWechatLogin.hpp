#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace ServerModels::Response {

// The business data of a WeChat sign-in with code 0: a user, or a signature for a new account.
struct UsersOauthWechatLogin {
    std::optional<ServerModels::User> user;
    std::optional<std::string> signature;
    std::int64_t is_new = 0;
    static UsersOauthWechatLogin decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
