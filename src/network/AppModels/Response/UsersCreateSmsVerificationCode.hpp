#pragma once

#include "platform/json/JSONNode.hpp"

#include <cstdint>

namespace AppModels::Response {

// The answer to an SMS code request: seconds before another code may be asked for.
struct UsersCreateSmsVerificationCode {
    std::int64_t send_window_secs = 0;
    static UsersCreateSmsVerificationCode decode(const Foundation::JSONNode& node);
};

}  // namespace AppModels::Response
