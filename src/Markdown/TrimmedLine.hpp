#pragma once

#include "src/Markdown/SourceRange.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One line of text being read from the front: a view of the line and a read position that only moves forward.
// Characters are user-perceived characters; columns are UTF-8 bytes from the start of the line plus 1.
class TrimmedLine {
  public:
    // A piece taken off the line, with its source range when the line has a line number.
    struct Lex {
        std::string_view text;
        std::optional<SourceRange> range;

        friend bool operator==(const Lex& a, const Lex& b) { return a.text == b.text && a.range == b.range; }
    };

    TrimmedLine(std::string_view untrimmedText, std::optional<int64_t> lineNumber)
        : untrimmedText(untrimmedText), lineNumber(lineNumber) {}
    TrimmedLine(std::string_view untrimmedText, std::optional<int64_t> lineNumber, SourceName source,
                std::size_t parseIndex = 0)
        : untrimmedText(untrimmedText),
          parseIndex(parseIndex),
          lineNumber(lineNumber),
          source(std::move(source)) {}

    // A line over a text of its own, which the line (and every copy of it) keeps alive.
    static TrimmedLine owning(std::string text, std::optional<int64_t> lineNumber, SourceName source);

    std::string_view untrimmedText;
    std::size_t parseIndex = 0;  // byte offset into untrimmedText
    std::optional<int64_t> lineNumber;
    SourceName source;
    std::shared_ptr<const std::string> ownedText;  // set only for a line over a text of its own

    std::string_view text() const { return untrimmedText.substr(parseIndex); }
    // The user-perceived character at the read position; empty at the end.
    std::string_view nextCharacter() const;

    // Location of the read position; none without a line number.
    std::optional<SourceLocation> location() const;

    // Takes up to `maxLength` characters (never negative).
    std::optional<Lex> lex(int64_t maxLength, bool allowEmpty = false);
    // Takes the leading spaces and tabs, at most `maxLength` when given.
    std::optional<Lex> lexWhitespace(std::optional<int64_t> maxLength = std::nullopt);
    // Takes the characters before the first occurrence of `character` (one user-perceived character).
    std::optional<Lex> lexUntil(std::string_view character);

    // Indentation of the whole line: a space adds 1, a tab moves to the next multiple of 4.
    int64_t indentationColumnCount() const;
    // The rest, after any spaces and tabs, starts with three backticks or "~~~".
    bool isProbablyCodeFence() const;
};
