/*
 * Checks a typed password by its length alone; empty text has its own case, so message() can tell
 * nothing typed from a wrong length.
 */
#include "src/Pages/Login/Validation/PasswordChecker.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/Markdown/CharacterCount.hpp"

std::string PasswordChecker::message() const {
    return Foundation::localizedString(value == Case::empty ? "authWarnPasswordEmpty"
                                                            : "authWarnPasswordInvalid");
}

std::optional<PasswordChecker> PasswordChecker::check(const StringBinding& text) {
    const std::string typed = text.get();
    if (typed.empty()) return Case::empty;
    const std::size_t count = CharacterCount::count(typed);
    // Both bounds are inclusive: 8 and 50 characters pass, 7 and 51 fail.
    if (count < minimumLength || count > maximumLength) return Case::invalid;
    return std::nullopt;
}
