#include "src/Markdown/PendingBlockDirective.hpp"

#include "src/Markdown/MarkupStop.hpp"
#include "src/Markdown/UnicodeText.hpp"

namespace {
constexpr std::string_view pendingBlockDirectiveSource = "Markdown/BlockDirectiveParser";

SourceLocation lineEndLocation(const TrimmedLine& line) {
    return SourceLocation(line.lineNumber.value_or(0), 1 + UnicodeText::characterCount(line.untrimmedText), line.source);
}

void require(bool condition, std::string_view step) {
    if (!condition) markupStop(pendingBlockDirectiveSource, std::string(step) + " called in another state");
}
}  // namespace

bool PendingBlockDirective::parseArgumentsStart(TrimmedLine line) {
    require(parseState == ParseState::argumentsStart, "parseArgumentsStart(from:)");
    line.lexWhitespace();
    if (line.nextCharacter() == "(") {
        line.lex(1);
        parseState = ParseState::argumentsText;
        parseArgumentsText(line);
        return true;
    }
    parseState = ParseState::contentsStart;
    return parseContentsStart(line);
}

bool PendingBlockDirective::parseArgumentsText(TrimmedLine line) {
    require(parseState == ParseState::argumentsText, "parseArgumentsText(from:)");
    bool escaped = false;
    bool quoted = false;
    int64_t count = 0;
    for (std::size_t at = line.parseIndex; at < line.untrimmedText.size();) {
        auto character = UnicodeText::characterAt(line.untrimmedText, at);
        if (escaped) {
            escaped = false;
        } else if (character == "\\") {
            escaped = true;
        } else if (character == "\"") {
            quoted = !quoted;
        } else if (character == ")" && !quoted) {
            break;
        }
        at += character.size();
        ++count;
    }
    bool appended = false;
    if (count > 0) {
        auto piece = line.lex(count);
        // A blank line in the list is no argument text: it is not taken, which ends the directive. Blanks
        // before the closing parenthesis are argument text like any.
        const bool blankLine = line.untrimmedText.find_first_not_of(" \t") == std::string_view::npos;
        if (piece && !blankLine) {
            argumentsText.push_back(*piece);
            appended = true;
        }
    }
    if (auto location = line.location()) endLocation = *location;
    if (line.nextCharacter() == ")") {
        parseState = ParseState::argumentsEnd;
        return parseArgumentsEnd(line);
    }
    return appended;
}

bool PendingBlockDirective::parseArgumentsEnd(TrimmedLine line) {
    require(parseState == ParseState::argumentsEnd, "parseArgumentsEnd(from:)");
    line.lexWhitespace();
    if (line.nextCharacter() != ")") return false;
    line.lex(1);
    parseState = ParseState::contentsStart;
    if (auto location = line.location()) endLocation = *location;
    parseContentsStart(line);
    return true;
}

bool PendingBlockDirective::parseContentsStart(TrimmedLine line) {
    require(parseState == ParseState::contentsStart, "parseContentsStart(from:)");
    line.lexWhitespace();
    if (line.nextCharacter() != "{") return false;
    line.lex(1);
    parseState = ParseState::contents;
    if (auto location = line.location()) endLocation = *location;
    parseContentsEnd(line);
    return true;
}

bool PendingBlockDirective::parseContentsEnd(TrimmedLine line) {
    require(parseState == ParseState::contents || parseState == ParseState::contentsEnd,
            "parseContentsEnd(from:)");
    TrimmedLine copy = line;
    copy.lexWhitespace();
    if (copy.nextCharacter() == "}") {
        copy.lex(1);
        parseState = ParseState::done;
        if (auto location = copy.location()) endLocation = *location;
        return true;
    }

    auto rest = line.text();
    if (rest.empty()) return false;
    auto end = rest.find_last_not_of(" \t");
    if (end == std::string_view::npos || rest[end] != '}') return false;
    auto contentEnd = rest.find_last_not_of(" \t", end == 0 ? std::string_view::npos : end - 1);
    auto contents = end == 0 || contentEnd == std::string_view::npos ? std::string_view() : rest.substr(0, contentEnd + 1);

    // The closing brace ends the line; what stands before it is contents, kept at its columns.
    auto k = UnicodeText::characterCount(line.untrimmedText.substr(0, line.parseIndex));
    innerIndentationColumnCount = k;
    pendingLine = TrimmedLine::owning(std::string(static_cast<std::size_t>(k), ' ') + std::string(contents),
                                      line.lineNumber, line.source);
    parseState = ParseState::done;
    endLocation = lineEndLocation(line);
    return false;
}
