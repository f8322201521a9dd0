#pragma once

#include "src/network/AppModels/Request/UsersOauthAppleMobileVerification.hpp"

#include <string>

namespace ServerModels::Request {

// The wire body of the Apple phone binding: the app-side request's four fields, one to one.
struct UsersOauthAppleMobileVerification {
    std::string signature;
    std::string mobile_phone_number;
    std::string area_code;
    std::string sms_verification_code;

    explicit UsersOauthAppleMobileVerification(
        const AppModels::Request::UsersOauthAppleMobileVerification& request);
    std::string jsonText() const;
};

}  // namespace ServerModels::Request
