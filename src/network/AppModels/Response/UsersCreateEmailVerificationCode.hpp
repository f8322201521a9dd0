#pragma once

#include "platform/json/JSONNode.hpp"

#include <cstdint>

namespace AppModels::Response {

// The answer to an e-mail code request: seconds before another code may be asked for.
struct UsersCreateEmailVerificationCode {
    std::int64_t send_window_secs = 0;
    static UsersCreateEmailVerificationCode decode(const Foundation::JSONNode& node);
};

}  // namespace AppModels::Response
