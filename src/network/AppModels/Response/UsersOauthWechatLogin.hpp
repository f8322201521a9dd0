#pragma once

#include "src/models/AppModels/User.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/UnknownBizCodeError.hpp"

#include <string>
#include <variant>

namespace AppModels::Response {

// What a WeChat sign-in came to.
struct UsersOauthWechatLogin {
    struct ExistingUser {
        AppModels::User user;
    };
    // A new account, which binds a mobile number with this signature.
    struct NewUser {
        std::string signature;
    };
    struct ErrorCode {
        BizCodes::OauthWechatLogin code;
    };
    struct UnexpectedCode {
        Http::UnknownBizCodeError<BizCodes::OauthWechatLogin> error;
    };
    // Code 0 without the user or without the signature it promised.
    struct MissingUserData {};
    struct MissingSignatureData {};

    using Value =
        std::variant<ExistingUser, NewUser, ErrorCode, UnexpectedCode, MissingUserData, MissingSignatureData>;
    Value value;

    // The known failure codes; 0 is the success code.
    static bool isKnown(std::int64_t code) {
        return code == 0 || code == 2 || code == 4 || code == 6 || code == 10 || code == 11;
    }
};

}  // namespace AppModels::Response
