#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

#include <cstdint>
#include <string>

namespace AppModels::Response {

// The business data of an SMS code (or one-tap) sign-in; all three keys are required.
struct UsersLoginByMobileSmsResponse {
    std::int64_t code = 0;
    std::string msg;
    ServerModels::User user;
    static UsersLoginByMobileSmsResponse decode(const Foundation::JSONNode& node);
};

}  // namespace AppModels::Response
