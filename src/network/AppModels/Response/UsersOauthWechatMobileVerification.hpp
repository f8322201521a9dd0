#pragma once

#include "src/models/AppModels/User.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/UnknownBizCodeError.hpp"

#include <variant>

namespace AppModels::Response {

// What the WeChat phone step came to: the signed-in user (codes 1000 and 1001), a code, or a code
// outside the known set.
struct UsersOauthWechatMobileVerification {
    struct User {
        AppModels::User user;
    };
    struct ErrorCode {
        BizCodes::OauthWechatMobileVerification code;
    };
    struct UnexpectedCode {
        Http::UnknownBizCodeError<BizCodes::OauthWechatMobileVerification> error;
    };
    using Value = std::variant<User, ErrorCode, UnexpectedCode>;
    Value value;
};

}  // namespace AppModels::Response
