#pragma once

#include "src/Markdown/DirectiveArgument.hpp"
#include "src/Markdown/SourceRange.hpp"
#include "src/Markdown/TrimmedLine.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The raw argument text of a block directive, one segment per line, parsed only on request.
class DirectiveArgumentText {
  public:
    struct ParseError {
        struct duplicateArgument {
            std::string name;
            SourceLocation firstLocation;
            SourceLocation duplicateLocation;
            friend bool operator==(const duplicateArgument&, const duplicateArgument&) = default;
        };
        struct missingExpectedCharacter {
            std::string character;
            SourceLocation location;
            friend bool operator==(const missingExpectedCharacter&,
                                   const missingExpectedCharacter&) = default;
        };
        struct unexpectedCharacter {
            std::string character;
            SourceLocation location;
            friend bool operator==(const unexpectedCharacter&, const unexpectedCharacter&) = default;
        };

        std::variant<duplicateArgument, missingExpectedCharacter, unexpectedCharacter> value;

        friend bool operator==(const ParseError&, const ParseError&) = default;
    };

    struct LineSegment {
        std::string untrimmedText;
        std::size_t parseIndex = 0;  // byte offset where this line's argument text begins
        std::optional<SourceRange> range;

        LineSegment(std::string untrimmedText, std::size_t parseIndex = 0,
                    std::optional<SourceRange> range = std::nullopt)
            : untrimmedText(std::move(untrimmedText)), parseIndex(parseIndex), range(std::move(range)) {}

        // The segment of a lexed piece of a line: the line from its first character to the piece's end, read
        // from where the piece begins. A piece without a range counts as the start of its line.
        static LineSegment fromLex(const TrimmedLine::Lex& lex);

        std::string_view trimmedText() const {
            return std::string_view(untrimmedText).substr(std::min(parseIndex, untrimmedText.size()));
        }

        friend bool operator==(const LineSegment&, const LineSegment&) = default;

        // The arguments of this one line; problems are appended to `parseErrors`.
        std::vector<DirectiveArgument> parseNameAndValueArguments(std::vector<ParseError>& parseErrors) const;
    };

    DirectiveArgumentText() = default;
    explicit DirectiveArgumentText(std::vector<LineSegment> segments) : segments(std::move(segments)) {}
    // One segment holding the whole text, read from its start, without a range.
    static DirectiveArgumentText fromText(std::string text);

    std::vector<LineSegment> segments;

    // No segments, or every segment's whole text is only spaces and tabs.
    bool isEmpty() const;

    std::vector<DirectiveArgument> parseNameValueArguments(std::vector<ParseError>& parseErrors) const;
    std::vector<DirectiveArgument> parseNameValueArguments() const;

    friend bool operator==(const DirectiveArgumentText&, const DirectiveArgumentText&) = default;
};
