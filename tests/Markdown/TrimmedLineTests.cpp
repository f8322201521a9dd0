/*
 * Checks two readers of source text. TrimmedLine takes pieces off the front of one line and moves
 * its location along, so the order of the lex calls in a test matters. LazySplitLines cuts a text
 * into lines, all at once with split or one by one through an iterator that also tracks runs of
 * empty lines.
 */
#include "src/Markdown/LazySplitLines.hpp"
#include "src/Markdown/TrimmedLine.hpp"

#include <gtest/gtest.h>

namespace TrimmedLineTests {

TEST(TrimmedLine, LexingMovesForwardByCharacters) {
    TrimmedLine line("\u00e9xy", 3);
    auto piece = line.lex(1);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->text, "\u00e9");
    // Columns count UTF-8 bytes while lex counts characters: the accented letter is one character
    // of two bytes, so the column goes from 1 to 3.
    EXPECT_EQ(piece->range, SourceRange(SourceLocation(3, 1), SourceLocation(3, 3)));
    EXPECT_EQ(line.location(), SourceLocation(3, 3));
    // Taking nothing counts as failure unless the second argument allows an empty piece. Asking
    // for more than is left gives the rest.
    EXPECT_FALSE(line.lex(0));
    EXPECT_EQ(line.lex(0, true)->text, "");
    EXPECT_EQ(line.lex(10)->text, "xy");
    EXPECT_FALSE(line.lex(1));

    TrimmedLine spaces("   a", 1);
    EXPECT_EQ(spaces.lexWhitespace(2)->text, "  ");
    EXPECT_EQ(spaces.text(), " a");
    EXPECT_EQ(spaces.lexUntil("a")->text, " ");
    // The line now starts with "a", so there is nothing before it to take.
    EXPECT_FALSE(spaces.lexUntil("a"));
    EXPECT_FALSE(spaces.lexWhitespace());

    TrimmedLine combining("e\u0301:x", 1);  // one character, not "e"
    EXPECT_EQ(combining.lex(1)->text, "e\u0301");

    TrimmedLine unnumbered("ab", std::nullopt);
    // Without a line number there is no location and no range, but the text is still cut.
    EXPECT_FALSE(unnumbered.location());
    EXPECT_FALSE(unnumbered.lex(1)->range);
}

TEST(TrimmedLine, IndentationAndFences) {
    struct Case {
        std::string line;
        int64_t columns;
    };
    // A tab moves on to the next multiple of 4. In "  \t x" two spaces and the tab reach 4 and the
    // next space makes 5.
    for (const auto& c :
         {Case{"\t", 4}, Case{" \t", 4}, Case{"  \t x", 5}, Case{"    x", 4}, Case{"x", 0}, Case{"   ", 3}})
        EXPECT_EQ(TrimmedLine(c.line, 1).indentationColumnCount(), c.columns) << c.line;
    EXPECT_TRUE(TrimmedLine("   ```swift", 1).isProbablyCodeFence());
    EXPECT_TRUE(TrimmedLine("\t~~~", 1).isProbablyCodeFence());
    // Indentation does not matter to this check, not even six columns of it; two backticks are too
    // few.
    EXPECT_TRUE(TrimmedLine("      ```", 1).isProbablyCodeFence());
    EXPECT_FALSE(TrimmedLine("``", 1).isProbablyCodeFence());
}

TEST(LazySplitLines, CutsAtEveryLineBreak) {
    using Lines = std::vector<std::string_view>;
    // A text has one line more than it has breaks, so an empty text is one empty line and a final
    // break adds another.
    EXPECT_EQ(LazySplitLines::split(""), Lines{""});
    EXPECT_EQ(LazySplitLines::split("x\n"), (Lines{"x", ""}));
    EXPECT_EQ(LazySplitLines::split("a\r\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(LazySplitLines::split("a\rb"), (Lines{"a", "b"}));
    EXPECT_EQ(LazySplitLines::split("a\u2028b\u0085c\vd\fe\u2029f"), (Lines{"a", "b", "c", "d", "e", "f"}));
    // Only the break scalars themselves: a lone lead byte or a neighbour of U+2028 is text.
    EXPECT_EQ(LazySplitLines::split("a\xC2" "b\u2027c"), (Lines{"a\xC2" "b\u2027c"}));

    LazySplitLines lines("a\n\n\nb", "file:///t.md");
    auto iterator = lines.makeIterator();
    std::vector<int64_t> emptyRuns;
    std::vector<int64_t> numbers;
    while (auto line = iterator.next()) {
        // Read after next(), the counter includes the line just returned if it is empty: 1 and 2
        // for the two empty lines, then 0 again at "b".
        emptyRuns.push_back(iterator.precedingConsecutiveEmptyLineCount);
        numbers.push_back(*line->lineNumber);
        EXPECT_EQ(line->source, "file:///t.md");
    }
    EXPECT_EQ(emptyRuns, (std::vector<int64_t>{0, 1, 2, 0}));
    EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(lines.lines().size(), 4u);
}

}  // namespace TrimmedLineTests
