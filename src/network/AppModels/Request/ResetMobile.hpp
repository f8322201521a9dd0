#pragma once

#include <string>

namespace AppModels::Request {

// The body of a password reset by mobile number; the new password travels only inside the
// encrypted body.
struct ResetMobile {
    std::string area_code;
    std::string mobile_number;
    std::string password;
    std::string sms_verification_code;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
