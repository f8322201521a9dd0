#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

#include <cstdint>
#include <string>

namespace ServerModels::Response {

// The business data of the Apple phone binding; every key is required. "biz_code" is the outcome,
// in the envelope's code space.
struct UsersOauthAppleMobileVerification {
    ServerModels::User user;
    std::string status;
    std::int64_t biz_code = 0;
    static UsersOauthAppleMobileVerification decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
