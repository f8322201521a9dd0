/*
 * Bridges string views to the pointer-and-length byte routines and checks each span they report
 * before it becomes a token.
 */
#include "src/VTMarkdownUtils/InlineText.hpp"

#include "src/Markdown/CharacterCount.hpp"
#include "src/VTMarkdownUtils/ByteRoutines.hpp"

namespace VTMarkdownUtils {

bool isProseEmphasis(std::string_view text) {
    // Passed as a callable, so the characters are counted only if the test calls it.
    auto characterCount = [&] { return static_cast<int64_t>(CharacterCount::count(text)); };
    return proseEmphasisTest(text.data(), static_cast<int64_t>(text.size()), characterCount);
}

bool isHeadingAnchorLink(std::string_view destination) {
    return headingAnchorTest(destination.data(), static_cast<int64_t>(destination.size()));
}

std::optional<std::vector<Token>> scanTokens(std::string_view text, std::size_t from) {
    if (from > text.size() || !CharacterCount::isBoundary(text, from)) return std::nullopt;
    auto slice = text.substr(from);
    std::vector<Token> tokens;
    auto emit = [&](int kind, int64_t start, int64_t end) {
        auto size = static_cast<int64_t>(slice.size());
        if (start < 0 || start >= end || end > size) return false;
        // Spans are relative to the slice, so `from` is added back: with `from` 4, a span from 0
        // to 2 becomes a token from 4 to 6.
        auto first = from + static_cast<std::size_t>(start);
        auto last = from + static_cast<std::size_t>(end);
        if (!CharacterCount::isBoundary(text, first) || !CharacterCount::isBoundary(text, last)) return false;
        // Any kind other than 1 or 2 becomes plain text.
        auto type = kind == 2 ? TokenType::citation : kind == 1 ? TokenType::strong : TokenType::text;
        tokens.push_back({type, first, last});
        return true;
    };
    // When the scan reports failure, the tokens gathered so far are dropped too, so a caller never
    // gets a partial list.
    if (!scanTokenSpans(slice.data(), static_cast<int64_t>(slice.size()), emit)) return std::nullopt;
    return tokens;
}

}  // namespace VTMarkdownUtils
