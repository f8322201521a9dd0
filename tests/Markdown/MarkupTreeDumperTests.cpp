/*
 * Builds small markup trees in code and compares the whole string that dumpTree returns with a
 * literal, so any change to a branch marker, an indent or a label fails here. The builders yield
 * raw nodes, and doc or root wraps them into the tree that is dumped. Each expected string ends
 * without a newline. Optional output, such as delimiters, ranges and identifiers, appears in the
 * tests that pass the matching option.
 */
#include "src/Markdown/MarkupTreeDumper.hpp"

#include "tests/Markdown/OutputTreeBuilders.hpp"

#include <gtest/gtest.h>

namespace MarkupTreeDumperTests {
using namespace OutputTrees;

TEST(MarkupTreeDumper, Example) {
    auto tree = doc({heading(1, {text("Title")}), p({text("a"), code("b")})});
    EXPECT_EQ(dumpTree(*tree),
              "Document\n"
              "\u251C\u2500 Heading level: 1\n"
              "\u2502  \u2514\u2500 Text \"Title\"\n"
              "\u2514\u2500 Paragraph\n"
              "   \u251C\u2500 Text \"a\"\n"
              "   \u2514\u2500 InlineCode `b`");
}

TEST(MarkupTreeDumper, LiteralBlocksAndDetails) {
    // Literal code is printed line by line under its block. The empty line inside "x\n\ny\n" and
    // the final newline give no output line, so only x and y appear. The lines carry on the prefix
    // of their block: a bar while siblings follow, spaces after the last one.
    auto tree = doc({codeBlock(nullptr, "x\n\ny\n"), quote({codeBlock("py", "z\n")}), mermaid("graph\n", 2)});
    EXPECT_EQ(dumpTree(*tree),
              "Document\n"
              "\u251C\u2500 CodeBlock language: none\n"
              "\u2502  x\n"
              "\u2502  y\n"
              "\u251C\u2500 BlockQuote\n"
              "\u2502  \u2514\u2500 CodeBlock language: py\n"
              "\u2502     z\n"
              "\u2514\u2500 VantorelMermaid id: 2\n"
              "   graph");

    // Null texts still leave their separators in the expected dump: "Link " and "Image " end in a
    // space, and an image with a title but no source has two spaces before the title.
    auto inlines = doc({p({linkTo(nullptr, {}), image(nullptr, "T", {}), image(nullptr, nullptr, {}),
                           em({text("e")}), citation(3), latex("x", true), inlineHTML("<b>")})});
    MarkupDumpOptions delimiters = MarkupDumpOptions::delimiters;
    EXPECT_EQ(dumpTree(*inlines, delimiters),
              "Document\n"
              "\u2514\u2500 Paragraph\n"
              "   \u251C\u2500 Link \n"
              "   \u251C\u2500 Image  title: \"T\"\n"
              "   \u251C\u2500 Image \n"
              "   \u251C\u2500 Emphasis delim char: \"*\"\n"
              "   \u2502  \u2514\u2500 Text \"e\"\n"
              "   \u251C\u2500 VantorelCitation \"[citation:3]\"\n"
              "   \u251C\u2500 VantorelLatex block: \"x\"\n"
              "   \u2514\u2500 InlineHTML <b>");

    using A = TableColumnAlignment;
    // Cell arguments after the children are colspan, then rowspan. A span of 1 is left out of the
    // dump, while 0 is printed, so "colspan: 0" must stay visible. The same goes for list starts:
    // 4 is shown and the default 1 is not. A table without columns still prints its head and body.
    auto tables =
        doc({table({A::left, A::right}, {cell({}, 2, 1), cell({}, 0, 1)}, {row({cell({}, 1, 3), cell({})})}),
             table({}, {}, {}), ol({item({p({})}, Checkbox::checked)}, 4), ol({item({p({})})})});
    EXPECT_EQ(dumpTree(*tables),
              "Document\n"
              "\u251C\u2500 Table alignments: |l|r|\n"
              "\u2502  \u251C\u2500 Head\n"
              "\u2502  \u2502  \u251C\u2500 Cell colspan: 2\n"
              "\u2502  \u2502  \u2514\u2500 Cell colspan: 0\n"
              "\u2502  \u2514\u2500 Body\n"
              "\u2502     \u2514\u2500 Row\n"
              "\u2502        \u251C\u2500 Cell rowspan: 3\n"
              "\u2502        \u2514\u2500 Cell\n"
              "\u251C\u2500 Table alignments: ||\n"
              "\u2502  \u251C\u2500 Head\n"
              "\u2502  \u2514\u2500 Body\n"
              "\u251C\u2500 OrderedList startIndex: 4\n"
              "\u2502  \u2514\u2500 ListItem checkbox: [x]\n"
              "\u2502     \u2514\u2500 Paragraph\n"
              "\u2514\u2500 OrderedList\n"
              "   \u2514\u2500 ListItem\n"
              "      \u2514\u2500 Paragraph");
}

TEST(MarkupTreeDumper, IdentifiersRangesAndSubtrees) {
    auto lone = root(text("x"));
    EXPECT_EQ(dumpTree(*lone), "Text \"x\"");
    auto tree = doc({p({text("a")}), p({text("b")})});
    // The root id is read from the tree because its value is not fixed by this test. Only the
    // first line shows it; the numbers after it count nodes in pre-order from 0, so the second
    // paragraph is 3, after the first paragraph and its text. No ranges appear, as the builders
    // set none.
    auto rootId = std::to_string(tree->identifier().rootId);
    EXPECT_EQ(dumpTree(*tree, MarkupDumpOptions::rangesAndIdentifiers),
              "Document Root #" + rootId +
                  " #0\n"
                  "\u251C\u2500 Paragraph #1\n"
                  "\u2502  \u2514\u2500 Text #2 \"a\"\n"
                  "\u2514\u2500 Paragraph #3\n"
                  "   \u2514\u2500 Text #4 \"b\"");
    // A node with a parent starts with its branch marker.
    EXPECT_EQ(dumpTree(*tree->childAt(0)), "\u251C\u2500 Paragraph\n\u2502  \u2514\u2500 Text \"a\"");

    // Made by hand because the text builder cannot give a node a range.
    auto ranged = makeMarkup(MarkupData::newRoot(RawMarkup::make(
        RawMarkupData::text{"r"}, SourceRange(SourceLocation(1, 1), SourceLocation(1, 2)), {})));
    EXPECT_EQ(dumpTree(*ranged, MarkupDumpOptions::sourceRanges), "Text @1:1-1:2 \"r\"");
}

}  // namespace MarkupTreeDumperTests
