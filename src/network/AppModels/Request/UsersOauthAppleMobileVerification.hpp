#pragma once

#include <string>

namespace AppModels::Request {

// What the phone binding of a new Apple account sends: the login's signature, the number, its area
// code and the SMS code the user typed.
struct UsersOauthAppleMobileVerification {
    std::string signature;
    std::string mobilePhoneNumber;
    std::string areaCode;
    std::string smsVerificationCode;
};

}  // namespace AppModels::Request
