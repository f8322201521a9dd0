/*
 * Checks how directive argument text is split into names and values, with source positions and
 * error reports. Helpers build line segments with positions and the expected errors, and run the
 * parser with a fresh error list. The cases compare both the arguments and the errors, since the
 * parser often recovers and returns arguments beside an error. Text made from a plain string is
 * tested apart: it has no positions and reports nothing.
 */
#include "TreeFixtures.hpp"

#include "src/Markdown/DirectiveArgumentText.hpp"

#include <gtest/gtest.h>

namespace DirectiveArgumentTests {
using namespace TreeFixtures;

namespace {
using ParseError = DirectiveArgumentText::ParseError;
using Segment = DirectiveArgumentText::LineSegment;

// A segment as the pre-parser makes it: the line from column 1, read from `parseIndex`.
Segment positioned(std::string line, int64_t lineNumber = 1, std::size_t parseIndex = 0) {
    // Columns count from 1 and the end is one past the last byte: "size: 12" has 8 bytes and ends
    // at column 9. The size is read here because the line is moved away in the next statement.
    auto end = static_cast<int64_t>(line.size()) + 1;
    return Segment(std::move(line), parseIndex,
                   range(lineNumber, static_cast<int64_t>(parseIndex) + 1, lineNumber, end));
}

ParseError missing(std::string character, int64_t line, int64_t column) {
    return ParseError{
        ParseError::missingExpectedCharacter{std::move(character), SourceLocation(line, column)}};
}
// The character is fixed because a stray comma is the one unexpected character these cases
// produce.
ParseError unexpected(int64_t line, int64_t column) {
    return ParseError{ParseError::unexpectedCharacter{",", SourceLocation(line, column)}};
}

struct Parsed {
    std::vector<DirectiveArgument> arguments;
    std::vector<ParseError> errors;
};
// Each call starts with an empty error list, so errors of one case cannot show up in the next.
Parsed parse(std::vector<Segment> segments) {
    Parsed parsed;
    parsed.arguments = DirectiveArgumentText(std::move(segments)).parseNameValueArguments(parsed.errors);
    return parsed;
}
// Leaves out ranges and comma flags, which lets the case table stay short; those are checked in a
// test of their own.
std::vector<std::pair<std::string, std::string>> namesAndValues(const Parsed& parsed) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& argument : parsed.arguments) pairs.emplace_back(argument.name, argument.value);
    return pairs;
}
using Pairs = std::vector<std::pair<std::string, std::string>>;
}  // namespace

TEST(DirectiveArguments, OneLineCases) {
    struct Case {
        std::string line;
        Pairs arguments;
        std::vector<ParseError> errors;
    };
    // A missing comma is reported right after the value before it: in "a: 1 b: 2" the 1 is at
    // column 4, so the error is at 5 and both arguments survive. An unclosed quote is reported at
    // the end of the line. For a stray comma the column is the one after it. A value without a
    // name gets an empty name, and an escaped comma or quote stays in the value with its
    // backslash. Duplicates are both kept, and the error holds both locations.
    const Case cases[] = {
        {"size: 12", {{"size", "12"}}, {}},
        {"a: 1, b: 2", {{"a", "1"}, {"b", "2"}}, {}},
        {"a: 1 b: 2", {{"a", "1"}, {"b", "2"}}, {missing(",", 1, 5)}},
        {"intro", {{"", "intro"}}, {}},
        {"intro, b: 2", {{"", "intro"}, {"b", "2"}}, {}},
        {"intro , b: 2", {}, {missing(":", 1, 6), unexpected(1, 8)}},
        {"a b", {{"a", "b"}}, {missing(":", 1, 2)}},
        {"a : b", {}, {missing(":", 1, 2)}},
        {", a: 1", {}, {unexpected(1, 2)}},
        {"a: x\\,y", {{"a", "x\\,y"}}, {}},
        {"title: \"a, b: c\"", {{"title", "a, b: c"}}, {}},
        {"\"my name\": \"\"", {{"my name", ""}}, {}},
        {"a: \"xyz", {{"a", "xyz"}}, {missing("\"", 1, 8)}},
        {"a: \"x\\\"y\"", {{"a", "x\\\"y"}}, {}},
        {"a: 1, a: 2",
         {{"a", "1"}, {"a", "2"}},
         {ParseError{ParseError::duplicateArgument{"a", SourceLocation(1, 1), SourceLocation(1, 7)}}}},
        {"a:\t1", {{"a", "1"}}, {}},
        {"   ", {}, {}},
    };
    for (const auto& c : cases) {
        auto parsed = parse({positioned(c.line)});
        EXPECT_EQ(namesAndValues(parsed), c.arguments) << c.line;
        EXPECT_EQ(parsed.errors, c.errors) << c.line;
    }
}

TEST(DirectiveArguments, RangesAndTrailingCommas) {
    auto sized = parse({positioned("size: 12")}).arguments.at(0);
    EXPECT_EQ(sized.nameRange, range(1, 1, 1, 5));
    // The range is half-open: "12" fills columns 7 and 8, so it ends at 9.
    EXPECT_EQ(sized.valueRange, range(1, 7, 1, 9));
    EXPECT_FALSE(sized.hasTrailingComma);

    auto quoted = parse({positioned("title: \"a, b\"", 4)}).arguments.at(0);
    EXPECT_EQ(quoted.valueRange, range(4, 9, 4, 13));  // without the quotation marks

    auto two = parse({positioned("a: 1, b: 2")}).arguments;
    EXPECT_TRUE(two.at(0).hasTrailingComma);
    EXPECT_FALSE(two.at(1).hasTrailingComma);

    auto unlabeled = parse({positioned("intro")}).arguments.at(0);
    // An argument without a label has no name range at all, rather than an empty one.
    EXPECT_FALSE(unlabeled.nameRange);
    EXPECT_EQ(unlabeled.valueRange, range(1, 1, 1, 6));

    // A first line that starts with the directive's name: columns are source columns.
    auto afterName = parse({positioned("@Image(source: x", 2, 7)}).arguments.at(0);
    EXPECT_EQ(afterName.name, "source");
    EXPECT_EQ(afterName.nameRange, range(2, 8, 2, 14));
}

TEST(DirectiveArguments, SeveralLines) {
    auto parsed = parse({positioned("a: 1", 1), positioned("b: 2,", 2), positioned("x, c: 3", 3)});
    EXPECT_EQ(namesAndValues(parsed), (Pairs{{"a", "1"}, {"b", "2"}, {"", "x"}, {"c", "3"}}));
    EXPECT_EQ(parsed.errors, (std::vector<ParseError>{missing(",", 1, 5)}));
}

TEST(DirectiveArguments, PlainTextParsesSilently) {
    // This text has a missing comma, a repeated name, a stray comma and an open quote, each of
    // which is an error in text with positions.
    auto text = DirectiveArgumentText::fromText("a: 1 b: 2, a: 3, , \"open");
    std::vector<ParseError> errors;
    auto arguments = text.parseNameValueArguments(errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(arguments.size(), 3u);
    for (const auto& argument : arguments) {
        EXPECT_FALSE(argument.nameRange);
        EXPECT_FALSE(argument.valueRange);
    }
    EXPECT_EQ(text.parseNameValueArguments().size(), 3u);
}

TEST(DirectiveArguments, Emptiness) {
    EXPECT_TRUE(DirectiveArgumentText().isEmpty());
    EXPECT_TRUE(DirectiveArgumentText::fromText("").isEmpty());
    EXPECT_TRUE(DirectiveArgumentText::fromText(" \t ").isEmpty());
    EXPECT_TRUE(DirectiveArgumentText::fromText(" \t ").parseNameValueArguments().empty());
    EXPECT_FALSE(DirectiveArgumentText::fromText("x").isEmpty());
    // Text before the read position counts too.
    EXPECT_FALSE(DirectiveArgumentText({Segment("@Note(", 6)}).isEmpty());
    // Trimmed text starts at the read position, so the first six bytes, "@Note(", are left out.
    EXPECT_EQ(Segment("@Note(a", 6).trimmedText(), "a");
}

TEST(DirectiveArguments, DuplicatesCompareCanonically) {
    // The first name has é as one code point, the second as e plus a combining accent. Their bytes
    // differ, but they are canonically equal, so a byte comparison would miss the duplicate.
    auto parsed = parse({positioned("caf\u00e9: 1, cafe\u0301: 2")});
    ASSERT_EQ(parsed.arguments.size(), 2u);
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ParseError::duplicateArgument>(parsed.errors[0].value));
}

}  // namespace DirectiveArgumentTests
