#pragma once

#include <string>

namespace AppModels::Request {

// The Google sign-in body, sent as the caller built it; every key is always present. At most one
// captcha ran: the other's value is the empty text.
struct UsersUauthGoogleLogin {
    // The domestic slider captcha's result and the anti-fraud region ("CN", "SG" or "GLOBAL").
    struct ShumeiVerification {
        std::string rid;
        std::string region;
    };
    std::string device_id;
    std::string id_token;
    std::string os;
    ShumeiVerification shumei_verification;
    std::string hcaptcha_token;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
