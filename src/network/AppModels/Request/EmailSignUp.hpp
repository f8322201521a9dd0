#pragma once

#include <string>
#include <string_view>

namespace AppModels::Request {

// The body of an e-mail sign-up, before the frame encrypts it. Every key is always sent.
struct EmailSignUp {
    struct Payload {
        std::string email;
        std::string email_verification_code;
        std::string password;
    };
    std::string device_id;
    std::string locale;
    std::string os = "ios";
    Payload payload;
    std::string region;

    // "zh_CN" for any Chinese locale identifier, else "en_US".
    static std::string localeFor(std::string_view localeIdentifier);
    std::string jsonText() const;
};

}  // namespace AppModels::Request
