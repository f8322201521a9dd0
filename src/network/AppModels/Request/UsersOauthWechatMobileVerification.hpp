#pragma once

#include <string>

namespace AppModels::Request {

// The phone step of a new WeChat account: the login's signature with the number and its SMS code.
struct UsersOauthWechatMobileVerification {
    std::string signature;
    std::string mobilePhoneNumber;
    std::string areaCode;
    std::string smsVerificationCode;
};

}  // namespace AppModels::Request
