#pragma once

#include "src/network/AppModels/Request/UsersLogin.hpp"

#include <optional>
#include <string>

namespace ServerModels::Request {

// The wire body of users/login; "device_id" only when present, "os" always "ios".
struct UsersLogin {
    std::string email;
    std::string mobile;
    std::string password;
    std::string area_code;
    std::optional<std::string> device_id;
    std::string os = "ios";

    explicit UsersLogin(const AppModels::Request::UsersLogin& request);
    std::string jsonText() const;
};

}  // namespace ServerModels::Request
