/*
 * Reads a line from the front by moving a byte offset over an unchanged view of the text. The
 * whitespace and "until" readers first count characters without moving, then hand the count to
 * lex, which advances the position and works out the range.
 */
#include "src/Markdown/TrimmedLine.hpp"

#include "src/Markdown/MarkupStop.hpp"
#include "src/Markdown/UnicodeText.hpp"

namespace {
bool isSpaceOrTab(std::string_view character) {
    return character == " " || character == "\t";
}
}  // namespace

std::string_view TrimmedLine::nextCharacter() const {
    return UnicodeText::characterAt(untrimmedText, parseIndex);
}

TrimmedLine TrimmedLine::owning(std::string text, std::optional<int64_t> lineNumber, SourceName source) {
    // The string is made first because the line views its characters. Moving the pointer into the
    // line afterwards leaves the string where it is, so the view stays valid.
    auto owned = std::make_shared<const std::string>(std::move(text));
    TrimmedLine line(*owned, lineNumber, std::move(source));
    line.ownedText = std::move(owned);
    return line;
}

std::optional<SourceLocation> TrimmedLine::location() const {
    if (!lineNumber) return std::nullopt;
    return SourceLocation(*lineNumber, static_cast<int64_t>(parseIndex) + 1, source);
}

std::optional<TrimmedLine::Lex> TrimmedLine::lex(int64_t maxLength, bool allowEmpty) {
    if (maxLength < 0) markupStop("Markdown/TrimmedLine", "lex(maxLength:) needs a length of at least 0");
    if (!allowEmpty && maxLength == 0) return std::nullopt;
    std::size_t end = parseIndex;
    // The limit counts characters, not bytes, so a combined character is taken whole. The end of
    // the line may come first and give a shorter piece.
    for (int64_t taken = 0; taken < maxLength && end < untrimmedText.size(); ++taken)
        end = UnicodeText::nextCharacterEnd(untrimmedText, end);
    if (end == parseIndex && !allowEmpty) return std::nullopt;
    // The locations are read before and after the move, so the end is just past the piece: two
    // ASCII characters from offset 3 give columns 4 and 6.
    auto start = location();
    Lex piece{untrimmedText.substr(parseIndex, end - parseIndex), std::nullopt};
    parseIndex = end;
    auto stop = location();
    if (start && stop) piece.range = SourceRange(*start, *stop);
    return piece;
}

std::optional<TrimmedLine::Lex> TrimmedLine::lexWhitespace(std::optional<int64_t> maxLength) {
    int64_t count = 0;
    std::size_t at = parseIndex;
    while (at < untrimmedText.size() && (!maxLength || count < *maxLength)) {
        auto character = UnicodeText::characterAt(untrimmedText, at);
        if (!isSpaceOrTab(character)) break;
        at += character.size();
        ++count;
    }
    if (count == 0) return std::nullopt;
    return lex(count, false);
}

std::optional<TrimmedLine::Lex> TrimmedLine::lexUntil(std::string_view character) {
    int64_t count = 0;
    for (std::size_t at = parseIndex; at < untrimmedText.size(); ++count) {
        auto next = UnicodeText::characterAt(untrimmedText, at);
        // Without a match the rest of the line is taken. A match at once gives none and moves
        // nothing.
        if (next == character) break;
        at += next.size();
    }
    if (count == 0) return std::nullopt;
    return lex(count, false);
}

int64_t TrimmedLine::indentationColumnCount() const {
    int64_t count = 0;
    for (std::size_t at = 0; at < untrimmedText.size();) {
        auto character = UnicodeText::characterAt(untrimmedText, at);
        if (character == " ") {
            count += 1;
        } else if (character == "\t") {
            // Adding 4 and clearing the low two bits reaches the next tab stop: 1 becomes 4, and 4
            // becomes 8.
            count = (count + 4) & ~int64_t{3};
        } else {
            break;
        }
        at += character.size();
    }
    return count;
}

bool TrimmedLine::isProbablyCodeFence() const {
    // Reads on a copy, so this line's position stays put.
    TrimmedLine copy = *this;
    copy.lexWhitespace();
    auto rest = copy.text();
    return rest.starts_with("```") || rest.starts_with("~~~");
}
