#pragma once

#include <string>

namespace AppModels::Request {

// The body of a password reset by e-mail address.
struct ResetEmail {
    std::string email;
    std::string password;
    std::string email_verification_code;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
