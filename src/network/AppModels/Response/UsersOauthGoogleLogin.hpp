/*
 * Describes the outcome of a Google sign-in as a variant, so that a caller handles one case at a
 * time and a user is present only where the sign-in produced one.
 */
#pragma once

#include "src/models/AppModels/User.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/UnknownBizCodeError.hpp"

#include <variant>

namespace AppModels::Response {

// What a Google sign-in came to.
namespace UsersOauthGoogleLoginCases {
struct User {
    // Written with its namespace, since the enclosing struct is itself called User.
    AppModels::User user;
};
struct ErrorCode {
    BizCodes::OauthGoogleLogin code;
};
struct UnexpectedCode {
    Http::UnknownBizCodeError<BizCodes::OauthGoogleLogin> error;
};
// Code 0 without a user.
struct MissingUser {};
}  // namespace UsersOauthGoogleLoginCases

using UsersOauthGoogleLogin =
    std::variant<UsersOauthGoogleLoginCases::User, UsersOauthGoogleLoginCases::ErrorCode,
                 UsersOauthGoogleLoginCases::UnexpectedCode, UsersOauthGoogleLoginCases::MissingUser>;

}  // namespace AppModels::Response
