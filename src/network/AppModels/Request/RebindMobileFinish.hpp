#pragma once

#include <optional>
#include <string>

namespace AppModels::Request {

// The body that moves the account to its new number; it travels only inside the encrypted body.
// An absent device id leaves its key out.
struct RebindMobileFinish {
    std::string ticket;
    std::string new_mobile_number;
    std::string new_mobile_sms_verification_code;
    std::optional<std::string> device_id;
    std::string os = "ios";

    std::string jsonText() const;
};

}  // namespace AppModels::Request
