/*
 * Turns one message into a string for copying. Fragments of the kind that fits the message's role
 * are picked out and joined by newlines, and the raw paths then strip citation markers if asked
 * and trim both ends. The plain-text path instead looks each response up in the caller's cache,
 * parses it on a miss and prints the tree. The functions keep no state of their own; the cache
 * passed in is all that outlives a call.
 */
#include "src/MarkdownToText/MessageText.hpp"

#include <cctype>
#include <string_view>

#include "src/Markdown/IncrementalDocumentParser.hpp"
#include "src/MarkdownToText/MarkupTextGenerator.hpp"

namespace MessageText {

namespace {

// Each lambda gives the byte length of one whitespace character at its end of the view, or 0 when
// there is none, which ends its loop. The view only shrinks, so the text is copied once, at the
// return.
std::string trimmedWhitespace(std::string_view text) {
    // ASCII whitespace and newlines, and the Unicode line and paragraph separators and NBSP that
    // the platform's whitespace set also holds.
    const auto leadingLength = [](std::string_view s) -> std::size_t {
        if (s.empty()) return 0;
        const auto c = static_cast<unsigned char>(s[0]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
        if (s.substr(0, 2) == "\xC2\xA0" || s.substr(0, 2) == "\xC2\x85") return 2;
        if (s.substr(0, 3) == "\xE2\x80\xA8" || s.substr(0, 3) == "\xE2\x80\xA9") return 3;
        return 0;
    };
    const auto trailingLength = [](std::string_view s) -> std::size_t {
        if (s.empty()) return 0;
        const auto c = static_cast<unsigned char>(s.back());
        if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
        // The size checks come first because `s.size() - 2` would wrap around on a shorter view
        // and make `substr` throw.
        if (s.size() >= 2 && (s.substr(s.size() - 2) == "\xC2\xA0" || s.substr(s.size() - 2) == "\xC2\x85"))
            return 2;
        if (s.size() >= 3 &&
            (s.substr(s.size() - 3) == "\xE2\x80\xA8" || s.substr(s.size() - 3) == "\xE2\x80\xA9"))
            return 3;
        return 0;
    };
    while (const auto n = leadingLength(text)) text.remove_prefix(n);
    while (const auto n = trailingLength(text)) text.remove_suffix(n);
    return std::string(text);
}

template <class Fragment>
std::string joinedContents(const AppModels::Message& message) {
    std::string out;
    // A flag and not `out.empty()`: an empty first part still gets its separator, so the parts ""
    // and "a" give "\na".
    bool first = true;
    for (const auto& fragment : message.fragments) {
        std::shared_ptr<Fragment> part;
        if constexpr (std::is_same_v<Fragment, AppModels::MessageParts::RequestFragment>) {
            part = fragment.request();
        } else {
            part = fragment.response();
        }
        // Null means that the fragment is of another kind; it adds neither text nor a newline.
        if (!part) continue;
        if (!first) out += '\n';
        first = false;
        out += part->content;
    }
    return out;
}

}  // namespace

// The reference points into the map. Later insertions leave it valid, even when they rehash, but
// erasing the entry or clearing the cache ends it.
const Document& cachedDocument(const std::string& text, DocumentCache& cache) {
    if (const auto found = cache.find(text); found != cache.end()) return found->second;
    // Read in pieces: a long answer's parse never holds the parser's tree of all of it beside its own.
    auto document = IncrementalDocumentParser::parseInPieces(text, ParseOptions::chatExtensions |
                                                                       ParseOptions::parseDisplayDollarMath |
                                                                       ParseOptions::parseBoxedMath);
    return cache.emplace(text, std::move(document)).first->second;
}

// Errs towards false: a '$' as in "$5" rules the text out whether or not math starts there.
bool cacheParsesAsChat(std::string_view text) {
    // Two searches for one byte each run at memory speed; one for either byte looks at each in turn.
    return text.find('$') == std::string_view::npos && text.find('\\') == std::string_view::npos;
}

std::string removingCitationMarkers(const std::string& text) {
    static constexpr std::string_view opener = "[citation:";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // `compare` clamps the length at the end of the text, so a cut-off opener simply does not
        // match.
        if (text.compare(i, opener.size(), opener) == 0) {
            std::size_t j = i + opener.size();
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            // At least one digit and the closing bracket are required. In "[citation:12]" at i =
            // 0, j runs from 10 to 12, finds ']' and i becomes 13; "[citation:]" and an unfinished
            // "[citation:1" stay as text.
            if (j > i + opener.size() && j < text.size() && text[j] == ']') {
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string text(const AppModels::Message& message, Mode mode, DocumentCache& cache) {
    // Decided before the mode, so a prompt reads the same in all modes and never touches the
    // cache.
    if (message.role == AppModels::MessageRole::user)
        return trimmedWhitespace(joinedContents<AppModels::MessageParts::RequestFragment>(message));
    switch (mode) {
        case Mode::raw:
            return trimmedWhitespace(joinedContents<AppModels::MessageParts::ResponseFragment>(message));
        case Mode::rawWithoutCitations:
            return trimmedWhitespace(
                removingCitationMarkers(joinedContents<AppModels::MessageParts::ResponseFragment>(message)));
        case Mode::withoutMarkdownSyntax:
            break;
    }
    std::string out;
    bool first = true;
    for (const auto& fragment : message.fragments) {
        const auto response = fragment.response();
        if (!response) continue;
        if (!first) out += '\n';
        first = false;
        // The cache key is the content of one fragment, not the joined message, so each fragment
        // is parsed and found on its own.
        out += MarkdownToText::MarkupTextGenerator::generateText(cachedDocument(response->content, cache));
    }
    return out;
}

}  // namespace MessageText
