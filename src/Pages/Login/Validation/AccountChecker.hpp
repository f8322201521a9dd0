#pragma once

#include "src/Pages/Login/Validation/AccountKind.hpp"
#include "src/Pages/Login/Validation/FormChecker.hpp"
#include "src/Pages/Login/Validation/StringBinding.hpp"

#include <expected>
#include <optional>

// The phone, e-mail and either-kind checks of an account field. A passing check writes the
// normalised text back; a failing one leaves the field as typed.
class AccountChecker final : public FormChecker {
  public:
    enum class Case { emptyAccount, invalidAccount, emptyMobile, invalidMobile, emptyEmail, invalidEmail };

    constexpr AccountChecker(Case value) : value(value) {}  // NOLINT: a case converts implicitly
    Case value;

    std::string message() const override;
    friend bool operator==(const AccountChecker& a, const AccountChecker& b) { return a.value == b.value; }

    // Empty, then every space (U+0020 only) removed and a leading "+86" dropped: 1 and ten digits.
    static std::optional<AccountChecker> checkMobile(const StringBinding& text);
    // Empty, no "@", then trimmed of white space and line breaks: the e-mail pattern.
    static std::optional<AccountChecker> checkEmail(const StringBinding& text);
    // An "@" makes it an e-mail (the phone rule is not tried); anything else is a phone number.
    static std::expected<AccountKind, AccountChecker> checkAutomatically(const StringBinding& text);
};
