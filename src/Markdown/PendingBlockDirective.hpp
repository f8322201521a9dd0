#pragma once

#include "src/Markdown/SourceLocation.hpp"
#include "src/Markdown/TrimmedLine.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A block directive while its lines are still being read: @Name, an optional argument list in parentheses and
// optional contents in braces. Each step reads one line (its own copy) and reports whether it took the line.
struct PendingBlockDirective {
    enum class ParseState { argumentsStart, argumentsText, argumentsEnd, contentsStart, contents, contentsEnd, done };

    int64_t atIndentationColumnCount = 0;
    std::optional<int64_t> innerIndentationColumnCount;
    SourceLocation atLocation;
    SourceLocation nameLocation;
    std::string_view name;
    std::vector<TrimmedLine::Lex> argumentsText;  // at most one piece per line
    ParseState parseState = ParseState::argumentsStart;
    SourceLocation endLocation;
    // Contents found on the directive's own line before its closing brace.
    std::optional<TrimmedLine> pendingLine;

    // After the name: an argument list may follow.
    bool parseArgumentsStart(TrimmedLine line);
    // Inside the parentheses; whitespace belongs to the argument text.
    bool parseArgumentsText(TrimmedLine line);
    // At the ")" that closes the argument list.
    bool parseArgumentsEnd(TrimmedLine line);
    // An opening brace may follow.
    bool parseContentsStart(TrimmedLine line);
    // Inside the braces: a line starting with "}" closes them; a line ending with one closes them with a
    // pending line of contents and is reported not taken.
    bool parseContentsEnd(TrimmedLine line);
};
