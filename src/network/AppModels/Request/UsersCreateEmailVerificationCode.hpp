#pragma once

#include "src/network/AppModels/Request/BizLocale.hpp"
#include "src/network/AppModels/Request/PassCodeScenario.hpp"
#include "src/network/AppModels/Request/ShumeiVerify.hpp"

#include <string>

namespace AppModels::Request {

// The body of an e-mail code request; every key is always sent.
struct UsersCreateEmailVerificationCode {
    CaptchaManagerTypes::PassCodeScenario scenario = CaptchaManagerTypes::PassCodeScenario::register_;
    std::string device_id;
    std::string email;
    BizLocale locale = BizLocale::en;
    ShumeiVerify shumei_verification;
    std::string hcaptcha_token;
    std::string turnstile_token;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
