#pragma once

#include "src/models/AppModels/User.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/UnknownBizCodeError.hpp"

#include <string>
#include <variant>

namespace AppModels::Response {

// What an Apple sign-in came to.
namespace UsersOauthAppleLoginCases {
struct ExistingUser {
    AppModels::User user;
};
// A new account: it binds a mobile number with this signature first.
struct NeedBindingMobile {
    std::string signature;
};
struct UnexpectedCode {
    Http::UnknownBizCodeError<BizCodes::OauthAppleLogin> error;
};
struct ErrorCode {
    BizCodes::OauthAppleLogin code;
};
// Code 0 without a user.
struct MissingUser {};
// Code 1 without a signature.
struct MissingSignature {};
}  // namespace UsersOauthAppleLoginCases

using UsersOauthAppleLogin =
    std::variant<UsersOauthAppleLoginCases::ExistingUser, UsersOauthAppleLoginCases::NeedBindingMobile,
                 UsersOauthAppleLoginCases::UnexpectedCode, UsersOauthAppleLoginCases::ErrorCode,
                 UsersOauthAppleLoginCases::MissingUser, UsersOauthAppleLoginCases::MissingSignature>;

}  // namespace AppModels::Response
