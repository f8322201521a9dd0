/*
 * Checks a typed verification code: empty text and a wrong character count give different cases,
 * which message() turns into localised text.
 */
#include "src/Pages/Login/Validation/PassCodeChecker.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/Markdown/CharacterCount.hpp"

std::string PassCodeChecker::message() const {
    return Foundation::localizedString(value == Case::empty ? "authWarnPassCodeEmpty"
                                                            : "authWarnPassCodeInvalid");
}

std::optional<PassCodeChecker> PassCodeChecker::check(const StringBinding& text) {
    const std::string typed = text.get();
    if (typed.empty()) return Case::empty;
    // Counted by CharacterCount, not size(): five or seven characters fail.
    if (CharacterCount::count(typed) != length) return Case::invalid;
    return std::nullopt;
}
