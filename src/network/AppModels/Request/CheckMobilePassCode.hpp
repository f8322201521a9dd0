#pragma once

#include "src/network/AppModels/Request/PassCodeScenario.hpp"

#include <optional>
#include <string>

namespace AppModels::Request {

// The body of an SMS code check. "mobile_number" is absent in the rebinding flow, where "ticket"
// names the number; "ticket" is absent outside it.
struct CheckMobilePassCode {
    std::string area_code;
    std::optional<std::string> mobile_number;
    std::string sms_verification_code;
    std::optional<std::string> ticket;
    CaptchaManagerTypes::PassCodeScenario scenario = CaptchaManagerTypes::PassCodeScenario::resetPassword;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
