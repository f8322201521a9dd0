/*
 * Checks the text helpers that sort emphasis, links, tokens and Mermaid labels, mostly through
 * tables of input and expected result. Non-ASCII input is spelled as UTF-8 bytes, because several
 * rules depend on the difference between a byte and a character. The scanner is checked by its
 * byte offsets, the quoting by the whole rewritten source.
 */
#include "src/VTMarkdownUtils/InlineText.hpp"
#include "src/VTMarkdownUtils/MermaidLabelQuoting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace InlineTextTests {
using namespace VTMarkdownUtils;

// The last two rows show that characters are counted, not bytes. The final one has 2 characters
// besides its operator, which is not more than 2; counted in bytes it would have 4 and pass as
// prose.
TEST(InlineText, ProseEmphasis) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"A", true},
        {"a", false},
        {"7", false},
        {"-", true},
        {"2 x 3", false},  // starts and ends with a digit
        {"word", true},
        {"a + b", true},
        {"a+b", false},
        {"x = y + z", true},
        {"n-1", false},
        {"\xE4\xB8\xAD\xE6\x96\x87+\xE4\xB8\xAD", true},  // 4 characters, 1 operator: 3 > 2
        {"\xC3\xA9+\xC3\xA9", false},                     // 3 characters, 1 operator
    };
    for (const auto& [text, prose] : cases) EXPECT_EQ(isProseEmphasis(text), prose) << "[" << text << "]";
}

// Leading white space is skipped and escapes may be nested: %2523 becomes %23 and then #, while
// %2524 ends as $ and is refused. A cut-off escape such as %2 is no anchor.
TEST(InlineText, HeadingAnchorLink) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"#intro", true},      {"  \n\t#intro", true}, {"%23intro", true}, {"%2523intro", true},
        {"%2524intro", false}, {"%2", false},          {"%25", false},     {"https://example.com/#a", false},
        {"", false},           {"   ", false},
    };
    for (const auto& [text, anchor] : cases)
        EXPECT_EQ(isHeadingAnchorLink(text), anchor) << "[" << text << "]";
}

TEST(InlineText, ScanTokens) {
    std::string text = "a**b**c";
    auto tokens = scanTokens(text, 0);
    ASSERT_TRUE(tokens);
    // Offsets are bytes with the end excluded, and each token starts where the last one ended, so
    // the list covers the text without gaps.
    EXPECT_EQ(*tokens, (std::vector<Token>{{TokenType::text, 0, 1},
                                           {TokenType::strong, 1, 3},
                                           {TokenType::text, 3, 4},
                                           {TokenType::strong, 4, 6},
                                           {TokenType::text, 6, 7}}));

    std::string marker = "[citation:12]";
    EXPECT_EQ(scanTokens(marker, 0), (std::vector<Token>{{TokenType::citation, 0, 13}}));
    std::string noDigits = "[citation:]";
    EXPECT_EQ(scanTokens(noDigits, 0), (std::vector<Token>{{TokenType::text, 0, 11}}));

    // From an index: offsets stay those of the whole text.
    std::string tail = "xx**y";
    EXPECT_EQ(scanTokens(tail, 2), (std::vector<Token>{{TokenType::strong, 2, 4}, {TokenType::text, 4, 5}}));
    // Starting exactly at the end is valid and gives an empty list, unlike an index beyond the
    // end, which fails.
    EXPECT_EQ(scanTokens(tail, 5), (std::vector<Token>{}));

    std::string multibyte = "\xC3\xA9**";
    // Byte 1 is the second half of a two-byte letter, and 9 lies beyond the 4 bytes of the text.
    // Both fail the scan instead of giving tokens.
    EXPECT_FALSE(scanTokens(multibyte, 1));
    EXPECT_FALSE(scanTokens(multibyte, 9));
    // A plain run that ends inside a character (a combining accent after the delimiter) fails the scan.
    std::string combining = "a**\xCC\x81";
    EXPECT_FALSE(scanTokens(combining, 0));

    EXPECT_EQ(tokenTypeFromRaw(2), TokenType::citation);
    EXPECT_FALSE(tokenTypeFromRaw(3));
}

// Labels are trimmed and wrapped in quotes. Quotes already there are not doubled, and a missing
// closing one is added. Brackets nested in a label stay part of it.
TEST(MermaidLabels, Quoting) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A[ Start here ] --> B", "A[\"Start here\"] --> B"},
        {"A[\"quoted\"]", "A[\"quoted\"]"},
        {"A[\"half]", "A[\"half\"]"},
        {"A[]", "A[\"\"]"},
        {"A -->|yes| B", "A -->|\"yes\"| B"},
        {"A -->|yes| B -->|no| C", "A -->|\"yes\"| B -->|\"no\"| C"},
        {"A[outer [inner] text]", "A[\"outer [inner] text\"]"},
        {"A[with {braces}]", "A[\"with {braces}\"]"},
        {"B{ decide }", "B{\"decide\"}"},
        // An unclosed label keeps the rest of the source unchanged, labels inside it included.
        {"A[open label", "A[open label"},
        {"A -->|yes B[x] --> C", "A -->|yes B[x] --> C"},
        {"A[ok] --> B{open [x]", "A[\"ok\"] --> B{open [x]"},
        {"graph TD\nA --> B", "graph TD\nA --> B"},
        {"A[\n\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x80]",
         "A[\"\xE4\xB8\xAD\xE6\x96\x87\"]"},  // ideographic space trimmed
        {"", ""},
    };
    for (const auto& [source, quoted] : cases) EXPECT_EQ(quoteMermaidLabels(source), quoted) << source;
}

}  // namespace InlineTextTests
