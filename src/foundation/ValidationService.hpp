#pragma once

#include <string>
#include <string_view>

// The phone-number and e-mail checks of the sign-in and account screens.
class ValidationService {
public:
    struct PhoneNumberCheck {
        bool isValid = false;
        std::string normalized;  // the text without spaces and without a leading "+86"
    };

    static ValidationService& shared();

    // "^1\d{10}$" and "^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}$", applied to the text as it is.
    bool mobileRegexMatches(std::string_view text) const;
    bool emailRegexMatches(std::string_view text) const;

    // Removes every space and a leading "+86", then matches the phone pattern.
    PhoneNumberCheck checkPhoneNumber(std::string_view text) const;
    // Trims white space and newlines at both ends, then matches the e-mail pattern.
    bool isValidEmail(std::string_view text) const;

private:
    ValidationService() = default;
};
