/*
 * Checks phone numbers and e-mail addresses by cleaning up the typed text and matching the result
 * as a whole against a fixed pattern. The service has no state of its own; the compiled patterns
 * are shared statics.
 */
#include "src/foundation/ValidationService.hpp"

#include "platform/foundation/NSRegularExpression.hpp"

namespace {

// Compiled once, on first use; both patterns are constants and always compile.
const Foundation::NSRegularExpression& mobileRegex() {
    static const auto regex = *Foundation::NSRegularExpression::make("^1\\d{10}$");
    return regex;
}

const Foundation::NSRegularExpression& emailRegex() {
    static const auto regex = *Foundation::NSRegularExpression::make("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$");
    return regex;
}

}  // namespace

ValidationService& ValidationService::shared() {
    static ValidationService service;
    return service;
}

// The match must cover the whole text: "$" alone would also accept a trailing line break.
bool ValidationService::mobileRegexMatches(std::string_view text) const {
    return mobileRegex().matchesWholeText(text);
}

bool ValidationService::emailRegexMatches(std::string_view text) const {
    return emailRegex().matchesWholeText(text);
}

// The normalized text comes back even when the check fails, so callers must look at isValid before
// they use it.
ValidationService::PhoneNumberCheck ValidationService::checkPhoneNumber(std::string_view text) const {
    std::string normalized;
    normalized.reserve(text.size());
    for (const char c : text) {
        if (c != ' ') normalized += c;
    }
    // Runs after the spaces are gone, so "+8 6" counts as the prefix too. A bare "86" stays: with
    // 11 digits after it the text has 13 and fails the pattern.
    if (normalized.starts_with("+86")) normalized.erase(0, 3);
    const bool valid = mobileRegexMatches(normalized);
    return PhoneNumberCheck{valid, std::move(normalized)};
}

bool ValidationService::isValidEmail(std::string_view text) const {
    // Only the ends are trimmed; a space inside the address stays and fails the match.
    return emailRegexMatches(Foundation::trimmingWhitespaceAndNewlines(text));
}
