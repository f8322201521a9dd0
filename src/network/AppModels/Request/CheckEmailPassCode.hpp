#pragma once

#include <string>

namespace AppModels::Request {

// The body of an e-mail code check.
struct CheckEmailPassCode {
    std::string email;
    std::string email_verification_code;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
