/*
 * Runs regular expressions and trimming through ICU, which works on UTF-16, so every UTF-8
 * argument is converted first. A pattern is compiled once in make() and then shared, unchanged, by
 * all copies of the object. Each query builds its own matcher, which holds the position of the
 * search, so queries share no changing state.
 */
#include "platform/foundation/NSRegularExpression.hpp"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Foundation {

struct NSRegularExpression::Pattern {
    std::unique_ptr<icu::RegexPattern> regex;
};

namespace {

icu::UnicodeString regexText(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

std::optional<NSRegularExpression> NSRegularExpression::make(std::string_view pattern, Options options) {
    uint32_t flags = 0;
    if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options.anchorsMatchLines) flags |= UREGEX_MULTILINE;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> regex(icu::RegexPattern::compile(regexText(pattern), flags, status));
    if (U_FAILURE(status) || !regex) return std::nullopt;
    auto compiled = std::make_shared<Pattern>();
    compiled->regex = std::move(regex);
    return NSRegularExpression(std::move(compiled));
}

bool NSRegularExpression::firstMatch(std::string_view text) const {
    // The matcher refers to this string and does not copy it, so it needs a named variable that
    // outlives the matcher. A temporary passed straight to matcher() would dangle.
    const auto input = regexText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->regex->matcher(input, status));
    if (U_FAILURE(status)) return false;
    return matcher->find(0, status) && U_SUCCESS(status);
}

bool NSRegularExpression::matchesWholeText(std::string_view text) const {
    const auto input = regexText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->regex->matcher(input, status));
    if (U_FAILURE(status)) return false;
    // The match must reach the end, so ICU tries further alternatives: "a|ab" matches the whole of
    // "ab" although "a" alone succeeds first.
    return matcher->matches(status) && U_SUCCESS(status);
}

// Counts matches that do not overlap, since each search resumes where the last match ended: "aa"
// occurs twice in "aaaa". A matcher that cannot be made counts as 0.
std::size_t NSRegularExpression::numberOfMatches(std::string_view text) const {
    const auto input = regexText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->regex->matcher(input, status));
    if (U_FAILURE(status)) return 0;
    std::size_t count = 0;
    while (matcher->find()) ++count;
    return count;
}

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
    const auto input = regexText(text);
    int32_t start = 0;
    // Both ends move by whole code points, so a surrogate pair is never split. If the text is all
    // white space, start reaches end and the result is empty.
    int32_t end = input.length();
    while (start < end && u_isUWhiteSpace(input.char32At(start))) start = input.moveIndex32(start, 1);
    while (end > start && u_isUWhiteSpace(input.char32At(input.moveIndex32(end, -1)))) end = input.moveIndex32(end, -1);
    std::string out;
    input.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

}  // namespace Foundation
