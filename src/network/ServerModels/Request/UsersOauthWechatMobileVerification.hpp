#pragma once

#include "src/network/AppModels/Request/UsersOauthWechatMobileVerification.hpp"

#include <string>

namespace ServerModels::Request {

// The wire body of the WeChat phone step; the four fields copied one to one.
struct UsersOauthWechatMobileVerification {
    std::string signature;
    std::string mobile_phone_number;
    std::string area_code;
    std::string sms_verification_code;

    explicit UsersOauthWechatMobileVerification(
        const AppModels::Request::UsersOauthWechatMobileVerification& request)
        : signature(request.signature),
          mobile_phone_number(request.mobilePhoneNumber),
          area_code(request.areaCode),
          sms_verification_code(request.smsVerificationCode) {}
    std::string jsonText() const;
};

}  // namespace ServerModels::Request
