#pragma once

#include <memory>
#include <string>
#include <variant>

class Api;

namespace PasscodeVerifyTypes {

// What the code-entry screen is for. The two number-change steps carry the signed-in account's
// client and the rebinding ticket.
struct BindApple {
    std::string signature;
};
struct BindWechat {
    std::string signature;
};
struct ForgotPassword {
    std::string passThroughAccount;
};
struct VerifyOldNumber {
    std::string ticket;
    std::string oldNumber;
    std::shared_ptr<Api> api;
};
struct VerifyNewNumber {
    std::string ticket;
    std::shared_ptr<Api> api;
};
struct Login {};

using Usage = std::variant<BindApple, BindWechat, ForgotPassword, VerifyOldNumber, VerifyNewNumber, Login>;

inline bool isRebinding(const Usage& usage) {
    return std::holds_alternative<VerifyOldNumber>(usage) || std::holds_alternative<VerifyNewNumber>(usage);
}

}  // namespace PasscodeVerifyTypes
