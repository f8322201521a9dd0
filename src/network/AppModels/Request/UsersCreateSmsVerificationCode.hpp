#pragma once

#include "src/network/AppModels/Request/BizLocale.hpp"
#include "src/network/AppModels/Request/PassCodeScenario.hpp"
#include "src/network/AppModels/Request/ShumeiVerify.hpp"

#include <optional>
#include <string>

namespace AppModels::Request {

// The body of an SMS code request. Absent optionals leave their keys out.
struct UsersCreateSmsVerificationCode {
    // Absent when the code goes to the number the rebinding ticket names.
    std::optional<std::string> mobile_number;
    BizLocale locale = BizLocale::en;
    std::optional<ShumeiVerify> shumei_verification;
    std::string hcaptcha_token;
    std::string turnstile_token;
    std::optional<std::string> ticket;
    CaptchaManagerTypes::PassCodeScenario scenario = CaptchaManagerTypes::PassCodeScenario::login;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
