#pragma once

#include <string>

namespace ServerModels::Request {

// The body of a WeChat sign-in: the device and the authorization code, "os" always "ios".
struct UsersOauthWechatLogin {
    std::string os = "ios";
    std::string device_id;
    std::string code;

    std::string jsonText() const;
};

}  // namespace ServerModels::Request
