#pragma once

#include <string>

namespace CaptchaManagerTypes {

// Where a verification code goes: a mobile number or an e-mail address, with its text.
struct Account {
    enum class Kind { mobile, email };
    Kind kind = Kind::mobile;
    std::string text;

    static Account mobile(std::string text) { return {Kind::mobile, std::move(text)}; }
    static Account email(std::string text) { return {Kind::email, std::move(text)}; }
    bool isEmail() const { return kind == Kind::email; }
    friend bool operator==(const Account&, const Account&) = default;
};

}  // namespace CaptchaManagerTypes
