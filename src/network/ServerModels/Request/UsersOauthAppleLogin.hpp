#pragma once

#include <string>

namespace ServerModels::Request {

// The wire body of the Apple sign-in: os "ios", the device identifier and the identity token; every
// key is always sent.
struct UsersOauthAppleLogin {
    std::string os = "ios";
    std::string device_id;
    std::string id_token;

    std::string jsonText() const;
};

}  // namespace ServerModels::Request
