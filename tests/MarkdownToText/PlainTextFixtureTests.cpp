// Parsed answers as plain text.
#include "src/Markdown/Document.hpp"
#include "tests/support/TestPaths.hpp"
#include "src/MarkdownToText/MarkupTextGenerator.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace PlainTextFixtureTests {

namespace {

// All plain() calls in these tests parse with this combination of flags, so the expected texts
// hold for it and not necessarily for the default options.
const ParseOptions chatOptions =
    ParseOptions::vantorel | ParseOptions::vantorelDoubleDollarLatex | ParseOptions::vantorelInlineBoxFence;

std::string plain(std::string_view markdown) {
    return MarkdownToText::MarkupTextGenerator::generateText(
        Document::parsing(markdown, std::nullopt, chatOptions));
}

}  // namespace

TEST(PlainText, ParsedAnswers) {
    // The link keeps its text and loses its address; the citation right behind it disappears,
    // leaving the full stop next to "link".
    EXPECT_EQ(plain("## Title\n\nSome **bold** and *italic* text with a [link](https://x.io)[citation:2].\n"),
              "Title\n\nSome bold and italic text with a link.");
    // The bullet is indented by 3, the width of "2. ", and its continuation line by 2 more.
    EXPECT_EQ(plain("1. one\n2. two\n   - sub\n     continued\n"),
              "1. one\n2. two\n   \u00B7 sub\n     continued");
    EXPECT_EQ(plain("| a | b |\n|---|---|\n| 1 | 2 |\n"), "a b\n1 2");
    EXPECT_EQ(plain("```python\nprint(1)\n```\n"), "```python\nprint(1)\n```");
    // The newline after the closing "$$" adds a third line break, while the one before the opening
    // "$$" adds none.
    EXPECT_EQ(plain("before\n$$\nx^2\n$$\nafter\n"), "before\n\nx^2\n\n\nafter");
    EXPECT_EQ(plain("- [x] task\n"), "\u00B7 task");

    // The path starts at the source root, so the test does not depend on the working directory. If
    // the file cannot be opened, the contents stay empty and the check on the beginning fails.
    std::ifstream in(VtTest::sourceRoot().string() + "/tests/VTMarkdownUtils/fixtures/answer-setup.md");
    std::stringstream contents;
    contents << in.rdbuf();
    auto text = plain(contents.str());
    // Only the beginning, one diagram and the end are compared. The fenced block in the first item
    // is indented by 3, including its fences.
    EXPECT_TRUE(text.starts_with(
        "Setting up the service\n\nFollow these steps to get a local copy running.\n\n1. Install the "
        "tools:\n   ```bash\n   sudo apt-get install -y build-essential cmake\n   ```\n2. Configure"))
        << text;
    EXPECT_NE(text.find("```mermaid\ngraph TD\n    A[Client]"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("That's all.")) << text;
}

// A citation leaves no gap: the spaces before it go when punctuation, a space or the line's end follows it,
// and stay when a word follows it directly.
TEST(PlainText, CitationsLeaveNoGapBeforePunctuation) {
    // In the second case the spaces before [citation:1] and [citation:3] both go because a space
    // follows each marker; the one before "on" stays, giving a single gap.
    const std::pair<const char*, const char*> cases[] = {
        {"the sources say [citation:1], with balance [citation:2].", "the sources say, with balance."},
        {"agree [citation:1] [citation:3] on it [citation:2]", "agree on it"},
        {"two  [citation:1][citation:2]; done", "two; done"},
        {"see [citation:4]here", "see here"},
        {"a [citation:1]\nb", "a\nb"},
        {"\xE8\xB5\x84\xE6\x96\x99 [citation:1]\xEF\xBC\x8C\xE4\xB8\x80\xE8\x87\xB4[citation:2]\xE3\x80\x82",
         "\xE8\xB5\x84\xE6\x96\x99\xEF\xBC\x8C\xE4\xB8\x80\xE8\x87\xB4\xE3\x80\x82"},
        {"**bold** [citation:1].", "bold."},
    };
    for (const auto& [markdown, expected] : cases) EXPECT_EQ(plain(markdown), expected) << markdown;
}

}  // namespace PlainTextFixtureTests
