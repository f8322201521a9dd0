#pragma once

#include <optional>
#include <string>

namespace AppModels::Request {

// A password sign-in as the caller describes it: one of e-mail and mobile number is empty.
struct UsersLogin {
    std::string email;
    std::string mobile;
    std::string password;
    std::string areaCode;
    std::optional<std::string> deviceId;
};

}  // namespace AppModels::Request
