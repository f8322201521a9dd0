#pragma once

#include "src/models/AppModels/User.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/UnknownBizCodeError.hpp"

#include <variant>

namespace AppModels::Response {

// What the phone binding of a new Apple (or WeChat) account came to.
namespace UsersOauthAppleMobileVerificationCases {
struct User {
    AppModels::User user;
};
struct ErrorCode {
    BizCodes::OauthAppleMobileVerification code;
};
struct UnexpectedCode {
    Http::UnknownBizCodeError<BizCodes::OauthAppleMobileVerification> error;
};
}  // namespace UsersOauthAppleMobileVerificationCases

using UsersOauthAppleMobileVerification =
    std::variant<UsersOauthAppleMobileVerificationCases::User,
                 UsersOauthAppleMobileVerificationCases::ErrorCode,
                 UsersOauthAppleMobileVerificationCases::UnexpectedCode>;

}  // namespace AppModels::Response
