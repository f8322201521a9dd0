#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

#include <cstdint>
#include <optional>

namespace ServerModels::Response {

// The business data of the Google sign-in: the user (absent or null is none) and whether the
// account was made now (required, read nowhere).
struct UsersOauthGoogleLogin {
    std::optional<ServerModels::User> user;
    std::int64_t is_new = 0;
    static UsersOauthGoogleLogin decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
