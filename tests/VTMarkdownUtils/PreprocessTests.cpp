/*
 * Pins down which unfinished last lines the preprocessing cuts from a text and which end-position
 * map goes with the output that remains. One table varies the last line after a fixed first line;
 * the other tests check whole inputs, the map, and the byte routines called directly. In these
 * cases a map entry is one plus the bytes from the start of its line to the end of the output, and
 * slot 0 holds -1 because lines count from 1.
 */
#include "src/VTMarkdownUtils/ByteRoutines.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PreprocessTests {
using namespace VTMarkdownUtils;

namespace {

struct HoldCase {
    std::string lastLine;
    bool heldBack;
};

}  // namespace

TEST(Preprocess, LastLinePatterns) {
    // Near misses sit beside each held pattern: three backticks are held but two or four are not,
    // and a fence word is held only while it is a prefix of "mermaid" or that word with trailing
    // spaces. Tabs do not count as spaces here.
    const std::vector<HoldCase> cases = {
        {"```", true},          {"  ```", true},
        {"``", false},          {"````", false},
        {"``` ", false},        {"```m", true},
        {"```merm", true},      {"```mermaid", true},
        {"```mermaid  ", true}, {"```mermaid x", false},
        {"```mermaidx", false}, {"```python", false},
        {"```mx", false},       {" ", true},
        {"    ", true},         {"*", true},
        {"**", true},           {"* * *", true},
        {"*a", false},          {"-", true},
        {"- ", true},           {"---", true},
        {"- word", false},      {"_", true},
        {"__", true},           {"_a", false},
        {"\t", false},          {"+", false},
        {"1.", false},          {"a", false},
        {"-\t", false},
    };
    for (const auto& [line, held] : cases) {
        std::string text = "intro\n" + line;
        auto result = preprocessMarkdownText(text);
        EXPECT_EQ(result.output, held ? std::string("intro\n") : text) << "last line [" << line << "]";
    }
}

TEST(Preprocess, CutsOnlyTheLastLine) {
    auto result = preprocessMarkdownText("```");
    EXPECT_EQ(result.output, "");
    // Empty output still has one line, so its entry is 0 + 1.
    EXPECT_EQ(result.sourceEndRelativePositionInOutputUTF8, (std::vector<int64_t>{-1, 1}));

    // A complete mermaid fence followed by its first diagram line passes unchanged.
    std::string diagram = "text\n```mermaid\ngraph TD";
    EXPECT_EQ(preprocessMarkdownText(diagram).output, diagram);
    EXPECT_EQ(preprocessMarkdownText("text\n```mer").output, "text\n");

    EXPECT_EQ(preprocessMarkdownText("- ").output, "");
    EXPECT_EQ(preprocessMarkdownText("- a").output, "- a");
}

TEST(Preprocess, EndPositionMap) {
    EXPECT_EQ(preprocessMarkdownText("ab\ncd").sourceEndRelativePositionInOutputUTF8,
              (std::vector<int64_t>{-1, 6, 3}));
    // The final line break opens an empty second line, which gets the entry 1.
    EXPECT_EQ(preprocessMarkdownText("abc\n").sourceEndRelativePositionInOutputUTF8,
              (std::vector<int64_t>{-1, 5, 1}));
    EXPECT_EQ(preprocessMarkdownText("").sourceEndRelativePositionInOutputUTF8,
              (std::vector<int64_t>{-1, 1}));
    auto settled = preprocessMarkdownText("abcdef\n");
    EXPECT_EQ(settled.output, "abcdef\n");
    // 1 + the seven bytes from the start of line 1 to the end.
    EXPECT_EQ(settled.sourceEndRelativePositionInOutputUTF8, (std::vector<int64_t>{-1, 8, 1}));
    // A carriage return and line feed end one line, as a line feed alone does.
    EXPECT_EQ(endPositionMap("a\r\nb"), (std::vector<int64_t>{-1, 5, 2}));
    EXPECT_EQ(endPositionMap("\n\n"), (std::vector<int64_t>{-1, 3, 2, 1}));
}

TEST(Preprocess, MultibyteCutFallsAfterTheLineBreak) {
    std::string text = "\xC3\xA9\n-";  // é, line break, hyphen
    // The length counts bytes: two for the accented letter and one for the line break.
    EXPECT_EQ(preprocessKeepLength(text.data(), static_cast<int64_t>(text.size())), 3);
    auto result = preprocessMarkdownText(text);
    EXPECT_EQ(result.output, "\xC3\xA9\n");
    EXPECT_EQ(result.sourceEndRelativePositionInOutputUTF8, (std::vector<int64_t>{-1, 4, 1}));
}

TEST(Preprocess, ByteRoutineEdges) {
    EXPECT_EQ(preprocessKeepLength("", 0), 0);
    // A NUL inside the last line ends the text there.
    std::string nul("a\n- \0word", 9);
    // The last line reads as "- ", a held pattern, so just the two bytes before it are kept.
    EXPECT_EQ(preprocessKeepLength(nul.data(), static_cast<int64_t>(nul.size())), 2);
    std::string leadingNul("a\n\0 ", 4);
    // Here the last line reads as empty, so nothing is held back and the full length returns,
    // including the NUL and the space after it.
    EXPECT_EQ(preprocessKeepLength(leadingNul.data(), 4), 4);
}

}  // namespace PreprocessTests
