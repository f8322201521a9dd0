/*
 * Turns the raw argument text of a block directive into named arguments, collecting errors instead
 * of stopping at the first one. Each line segment is read through its own TrimmedLine cursor,
 * which the token readers advance. The segment results are then joined, and only there are
 * duplicates and missing commas checked, since both can span lines. Errors carry locations, so
 * text without a range still yields arguments but reports no problems.
 */
#include "src/Markdown/DirectiveArgumentText.hpp"

#include "src/Markdown/MarkupStop.hpp"
#include "src/Markdown/TrimmedLine.hpp"
#include "src/Markdown/UnicodeText.hpp"

namespace {

using ParseError = DirectiveArgumentText::ParseError;

bool isOnlySpacesAndTabs(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Characters that end an unquoted token. A quoted token ends only at its closing quotation mark,
// so it may contain all of these.
bool isPlainTokenStop(std::string_view character) {
    return character == "," || character == " " || character == ":" || character == ")" || character == "{";
}

// Counts the characters from the read position up to a stop; a backslash makes the next character ordinary.
template <class IsStop>
int64_t scanEscaped(const TrimmedLine& line, IsStop isStop) {
    // Works on a copy of the read position, so the line itself does not move. The count covers the
    // backslashes as well: for a\,b, c it is 4, ending at the second comma.
    int64_t count = 0;
    std::size_t at = line.parseIndex;
    auto text = line.untrimmedText;
    while (at < text.size()) {
        auto character = UnicodeText::characterAt(text, at);
        if (character == "\\") {
            at += character.size();
            ++count;
            // A backslash at the very end of the text has nothing to escape and counts alone.
            if (at < text.size()) {
                at += UnicodeText::characterAt(text, at).size();
                ++count;
            }
            continue;
        }
        if (isStop(character)) break;
        at += character.size();
        ++count;
    }
    return count;
}

// The caller has already seen the opening mark. A missing closing mark is reported when a location
// is known, and the text read so far is still returned as the token.
std::optional<TrimmedLine::Lex> readQuotedToken(TrimmedLine& line, std::vector<ParseError>& errors) {
    line.lex(1);  // the opening quotation mark
    auto count = scanEscaped(line, [](std::string_view c) { return c == "\""; });
    auto token = line.lex(count, true);
    if (line.nextCharacter() == "\"") {
        line.lex(1);
    } else if (auto location = line.location()) {
        errors.push_back(ParseError{ParseError::missingExpectedCharacter{"\"", *location}});
    }
    return token;
}

std::optional<TrimmedLine::Lex> readPlainToken(TrimmedLine& line) {
    auto count = scanEscaped(line, isPlainTokenStop);
    // Nothing stands before the stop, so there is no token; callers take this as the signal to
    // recover.
    if (count == 0) return std::nullopt;
    return line.lex(count);
}

std::optional<TrimmedLine::Lex> readToken(TrimmedLine& line, std::vector<ParseError>& errors) {
    if (line.nextCharacter() == "\"") return readQuotedToken(line, errors);
    return readPlainToken(line);
}

// After a missing label or value: report the commas that stand here, then skip to the next comma.
void recover(TrimmedLine& line, std::vector<ParseError>& errors) {
    while (line.nextCharacter() == ",") {
        line.lex(1);
        if (line.lineNumber)
            errors.push_back(ParseError{ParseError::unexpectedCharacter{",", *line.location()}});
    }
    // Stops in front of the comma, so the caller's next round meets it, finds no token and comes
    // back here to consume it. That keeps the loop moving forward.
    line.lexUntil(",");
}

}  // namespace

DirectiveArgumentText DirectiveArgumentText::fromText(std::string text) {
    return DirectiveArgumentText({LineSegment(std::move(text), 0, std::nullopt)});
}

bool DirectiveArgumentText::isEmpty() const {
    for (const auto& segment : segments)
        if (!isOnlySpacesAndTabs(segment.untrimmedText)) return false;
    return true;
}

std::vector<DirectiveArgument> DirectiveArgumentText::LineSegment::parseNameAndValueArguments(
    std::vector<ParseError>& parseErrors) const {
    // An index equal to the size is allowed and means an empty argument text.
    if (parseIndex > untrimmedText.size())
        markupStop("Markdown/DirectiveArgumentText", "A segment's parse index lies outside its text");
    std::optional<int64_t> lineNumber;
    SourceName source;
    if (range) {
        lineNumber = range->start().line;
        source = range->start().source;
    }
    TrimmedLine line(untrimmedText, lineNumber, source, parseIndex);
    std::vector<DirectiveArgument> arguments;

    line.lexWhitespace();
    while (!isOnlySpacesAndTabs(line.text())) {
        line.lexWhitespace();
        auto first = readToken(line, parseErrors);
        if (!first) {
            recover(line, parseErrors);
            continue;
        }
        DirectiveArgument argument;
        auto after = line.text();
        // Only the first argument of a segment may lack a label, and only when nothing but blanks
        // or a comma follows it. For the text foo bar, the rest is " bar", so foo becomes the
        // name, a missing colon is reported if located, and bar becomes the value.
        if (arguments.empty() && (isOnlySpacesAndTabs(after) || after.starts_with(","))) {
            argument.value = std::string(first->text);
            argument.valueRange = first->range;
        } else {
            // The colon must follow the label directly; blanks are skipped only after it.
            if (line.nextCharacter() == ":") {
                line.lex(1);
            } else if (auto location = line.location()) {
                parseErrors.push_back(ParseError{ParseError::missingExpectedCharacter{":", *location}});
            }
            line.lexWhitespace();
            auto value = readToken(line, parseErrors);
            // A label without a value is dropped as a whole; no half-filled argument reaches the
            // result.
            if (!value) {
                recover(line, parseErrors);
                continue;
            }
            argument.name = std::string(first->text);
            argument.nameRange = first->range;
            argument.value = std::string(value->text);
            argument.valueRange = value->range;
        }
        line.lexWhitespace();
        if (line.nextCharacter() == ",") {
            line.lex(1);
            // Remembered for the joined check, because the argument after this one may stand on
            // the next line.
            argument.hasTrailingComma = true;
        }
        arguments.push_back(std::move(argument));
        line.lexWhitespace();
    }
    return arguments;
}

std::vector<DirectiveArgument> DirectiveArgumentText::parseNameValueArguments(
    std::vector<ParseError>& parseErrors) const {
    std::vector<DirectiveArgument> result;
    for (const auto& segment : segments) {
        // The segment is parsed completely before its arguments are compared, so its syntax errors
        // come ahead of its duplicate errors.
        for (auto& argument : segment.parseNameAndValueArguments(parseErrors)) {
            for (const auto& earlier : result) {
                if (!UnicodeText::canonicallyEqual(earlier.name, argument.name)) continue;
                // Unlabeled values share the empty name but have no name range, so they are never
                // reported as duplicates.
                if (earlier.nameRange && argument.nameRange) {
                    parseErrors.push_back(ParseError{ParseError::duplicateArgument{
                        argument.name, earlier.nameRange->start(), argument.nameRange->start()}});
                }
                // The first match is enough: a third x is reported once, against the first x.
                // Duplicates stay in the result.
                break;
            }
            result.push_back(std::move(argument));
        }
    }
    // The last argument needs no comma. Writing i + 1 < size also keeps an empty result from
    // wrapping below zero.
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        if (!result[i].hasTrailingComma && result[i].valueRange) {
            parseErrors.push_back(
                ParseError{ParseError::missingExpectedCharacter{",", result[i].valueRange->end()}});
        }
    }
    return result;
}

std::vector<DirectiveArgument> DirectiveArgumentText::parseNameValueArguments() const {
    std::vector<ParseError> ignored;
    return parseNameValueArguments(ignored);
}

DirectiveArgumentText::LineSegment DirectiveArgumentText::LineSegment::fromLex(const TrimmedLine::Lex& lex) {
    if (!lex.range) return LineSegment(std::string(lex.text), 0, std::nullopt);
    // The piece is a view into its line, which starts (column - 1) bytes before it.
    auto offset = static_cast<std::size_t>(std::max<int64_t>(lex.range->start().column - 1, 0));
    // Reaches back before the view, so the piece must still point into its living line. A 3-byte
    // piece at column 5 gives offset 4, a 7-byte copy and parse index 4.
    const char* lineStart = lex.text.data() - offset;
    return LineSegment(std::string(lineStart, offset + lex.text.size()), offset, lex.range);
}
