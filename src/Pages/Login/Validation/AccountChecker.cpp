/*
 * Checks an account entry and, when it passes, writes the cleaned form back through the binding,
 * so callers should read the field after the check. A failed check leaves the text as typed and
 * returns the case whose message() the screen can show.
 */
#include "src/Pages/Login/Validation/AccountChecker.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NSRegularExpression.hpp"
#include "src/foundation/ValidationService.hpp"

std::string AccountChecker::message() const {
    switch (value) {
        case Case::emptyAccount:
            return Foundation::localizedString("authWarnAccountEmpty");
        case Case::invalidAccount:
            return Foundation::localizedString("authWarnAccountInvalid");
        case Case::emptyMobile:
            return Foundation::localizedString("authWarnMobileEmpty");
        case Case::invalidMobile:
            return Foundation::localizedString("authWarnMobileInvalid");
        case Case::emptyEmail:
            return Foundation::localizedString("authWarnEmailEmpty");
        case Case::invalidEmail:
            return Foundation::localizedString("authWarnEmailInvalid");
    }
    return {};
}

std::optional<AccountChecker> AccountChecker::checkMobile(const StringBinding& text) {
    const std::string typed = text.get();
    if (typed.empty()) return Case::emptyMobile;
    const auto check = ValidationService::shared().checkPhoneNumber(typed);
    if (!check.isValid) return Case::invalidMobile;
    // The field then holds the service's normalized number instead of what was typed.
    text.set(check.normalized);
    return std::nullopt;
}

std::optional<AccountChecker> AccountChecker::checkEmail(const StringBinding& text) {
    const std::string typed = text.get();
    // Only truly empty text counts as empty: a single space goes on to the next test and is
    // reported as invalidEmail.
    if (typed.empty()) return Case::emptyEmail;
    if (typed.find('@') == std::string::npos) return Case::invalidEmail;
    const std::string trimmed = Foundation::trimmingWhitespaceAndNewlines(typed);
    if (!ValidationService::shared().emailRegexMatches(trimmed)) return Case::invalidEmail;
    text.set(trimmed);
    return std::nullopt;
}

std::expected<AccountKind, AccountChecker> AccountChecker::checkAutomatically(const StringBinding& text) {
    const std::string typed = text.get();
    if (typed.empty()) return std::unexpected(AccountChecker(Case::emptyAccount));
    // An "@" anywhere decides for e-mail, with no second try as a number: "138@" fails as an
    // address. Both branches report invalidAccount, since the user was not asked for one
    // particular kind.
    if (typed.find('@') != std::string::npos) {
        const std::string trimmed = Foundation::trimmingWhitespaceAndNewlines(typed);
        if (!ValidationService::shared().emailRegexMatches(trimmed))
            return std::unexpected(AccountChecker(Case::invalidAccount));
        text.set(trimmed);
        return AccountKind::email;
    }
    const auto check = ValidationService::shared().checkPhoneNumber(typed);
    if (!check.isValid) return std::unexpected(AccountChecker(Case::invalidAccount));
    text.set(check.normalized);
    return AccountKind::mobile;
}
