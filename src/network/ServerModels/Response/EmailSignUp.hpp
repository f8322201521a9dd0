#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

#include <cstdint>
#include <string>

namespace ServerModels::Response {

// The business data of an e-mail sign-up: the new, signed-in user. All three keys are required.
struct EmailSignUp {
    std::int64_t code = 0;
    std::string msg;
    ServerModels::User user;
    static EmailSignUp decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
