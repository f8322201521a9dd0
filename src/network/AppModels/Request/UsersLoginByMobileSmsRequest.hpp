#pragma once

#include <string>

namespace AppModels::Request {

// The body of an SMS code sign-in; every key is always sent.
struct UsersLoginByMobileSmsRequest {
    std::string mobile_number;
    std::string sms_verification_code;
    std::string area_code;
    std::string device_id;
    std::string os;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
