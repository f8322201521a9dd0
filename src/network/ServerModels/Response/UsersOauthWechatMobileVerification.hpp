#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

#include <cstdint>
#include <string>

namespace ServerModels::Response {

// The business data of the WeChat phone step; its "biz_code" decides over the envelope's.
struct UsersOauthWechatMobileVerification {
    ServerModels::User user;
    std::string status;
    std::int64_t biz_code = 0;
    static UsersOauthWechatMobileVerification decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
