/*
 * Builds small output trees by hand and compares the text that MarkupTextGenerator makes of them.
 * Emphasis, heading and quote marks fall away, while code fences and thematic breaks stay in
 * Markdown form. Top-level paragraphs are parted by a blank line, and content inside a list item
 * is indented by the width of its marker. Formulas and line breaks follow rules that depend on
 * where they stand.
 */
#include "src/MarkdownToText/MarkupTextGenerator.hpp"

#include "tests/Markdown/OutputTreeBuilders.hpp"

#include <gtest/gtest.h>

namespace MarkupTextGeneratorTests {
using namespace OutputTrees;
using MarkdownToText::MarkupTextGenerator;

namespace {

std::string plain(const MarkupPtr& markup) {
    return MarkupTextGenerator::generateText(*markup);
}

// Calls content with the index, so one item can differ from the others. The tests use this to fill
// nine plain items and look at the tenth, whose marker is one character wider.
Raws items(int count, const std::function<Raws(int)>& content) {
    Raws out;
    for (int i = 0; i < count; ++i) out.push_back(item(content(i)));
    return out;
}

}  // namespace

TEST(MarkupTextGenerator, BlocksAndInlines) {
    EXPECT_EQ(plain(doc({p({text("a")}), p({text("b")})})), "a\n\nb");
    // The heading without text writes nothing, not even a separator, so "T" and the rule are one
    // blank line apart.
    EXPECT_EQ(plain(doc({heading(2, {text("T")}), heading(1, {}), thematicBreak(), p({text("x")})})),
              "T\n\n---\n\nx");
    // A link shows its text, or its destination when it has no text. An image shows its source and
    // not the alternative text.
    EXPECT_EQ(
        plain(doc({p({em({text("e")}), text(" "), strong({text("s")}), text(" "), linkTo("u", {text("l")}),
                      text(" "), linkTo("dest", {}), text(" "), image("i.png", nullptr, {text("alt")})})})),
        "e s l dest i.png");
    // A citation and struck-out content leave no trace.
    EXPECT_EQ(plain(doc({p({text("a"), citation(1), node(RawMarkupData::strikethrough{}, {text("gone")}),
                            text("b")})})),
              "ab");
    // The newline that ends the code is not doubled before the closing fence. An empty block still
    // gets both fences.
    EXPECT_EQ(plain(doc({codeBlock("swift", "let a = 1\n")})), "```swift\nlet a = 1\n```");
    EXPECT_EQ(plain(doc({codeBlock(nullptr, ""), p({text("x")})})), "```\n```\n\nx");
    EXPECT_EQ(plain(doc({mermaid("graph TD\n\nA\n")})), "```mermaid\ngraph TD\n\nA\n```");
    // A block of just "<br>" turns into a newline. Other HTML is written with its outer whitespace
    // trimmed, and no blank line follows it, so "y" comes right after the tag.
    EXPECT_EQ(plain(doc({html("<br>"), html("  <div>x</div>\n"), p({text("y")})})), "\n<div>x</div>y");
    EXPECT_EQ(plain(doc({quote({p({text("q")}), p({text("r")})}), p({text("s")})})), "q\n\nr\n\ns");
    EXPECT_EQ(
        plain(doc({p({text("a"), hard(), text("b"), inlineHTML("<br/>"), text("c"), inlineHTML("<i>")})})),
        "a\nb\nc<i>");
    EXPECT_EQ(plain(doc({p({text("x "), latex("  y  ", false)})})), "x y");
}

TEST(MarkupTextGenerator, Lists) {
    EXPECT_EQ(plain(doc({ul({item({p({text("a")})}), item({p({text("b")})})})})), "\u00B7 a\n\u00B7 b");
    // The 5 given to ol does not show in the text: items are numbered from 1.
    EXPECT_EQ(plain(doc({ol({item({p({text("a")})}), item({p({text("b")})})}, 5)})), "1. a\n2. b");
    // Nesting and continuation lines.
    EXPECT_EQ(plain(doc({ul({item({p({text("a"), soft(), text("cont")}), ul({item({p({text("b")})})})})})})),
              "\u00B7 a\n  cont\n  \u00B7 b");
    auto tenth = plain(doc({ol(items(10, [](int i) {
        if (i < 9) return Raws{p({text("x")})};
        return Raws{p({text("ten"), soft(), text("more")}), ul({item({p({text("b"), soft(), text("c")})})})};
    }))}));
    // "10. " is four characters wide, so this item's continuation lines are indented by 4, where a
    // one-digit number would give 3. The nested bullet adds 2, which puts "c" at 6.
    EXPECT_TRUE(tenth.ends_with("\n10. ten\n    more\n    \u00B7 b\n      c")) << tenth;
    // Three levels: numbered (tenth item), bullet, bullet.
    auto deep = plain(doc({ol(items(10, [](int i) {
        if (i < 9) return Raws{p({text("x")})};
        return Raws{p({text("t")}),
                    ul({item({p({text("u")}), ul({item({p({text("v"), soft(), text("w")})})})})})};
    }))}));
    // Indents add up over the levels: 4 for the number and 2 for each bullet put "w" at 4 + 2 + 2
    // = 8.
    EXPECT_TRUE(deep.ends_with("\n10. t\n    \u00B7 u\n      \u00B7 v\n        w")) << deep;
    // A second paragraph and a code block inside an item.
    EXPECT_EQ(plain(doc({ul({item({p({text("a")}), p({text("b")}), codeBlock("c", "x\ny\n")})})})),
              "\u00B7 a\n  b\n  ```c\n  x\n  y\n  ```");
    // A quote as the item's first block: its first paragraph follows the marker.
    EXPECT_EQ(plain(doc({ul({item({quote({p({text("q")}), p({em({text("e")}), text(" f")})})})})})),
              "\u00B7 q\n  e f");
    // A checkbox is not written.
    EXPECT_EQ(plain(doc({ul({item({p({text("t")})}, Checkbox::checked)})})), "\u00B7 t");
}

TEST(MarkupTextGenerator, TablesAndFormulas) {
    // Cells are joined by a space and rows by a newline. Breaks inside a cell become spaces, since
    // a newline there would look like the start of another row.
    EXPECT_EQ(
        plain(doc({table({std::nullopt, std::nullopt}, {cell({text("h1")}), cell({text("h2")})},
                         {row({cell({text("a")}), cell({text("b"), hard(), text("c")})}),
                          row({cell({text("d")}), cell({text("e"), inlineHTML("<br>"), text("f")})})})})),
        "h1 h2\na b c\nd e f");
    EXPECT_EQ(plain(doc({table({std::nullopt}, {cell({text("h")})}, {}), p({text("x")})})), "h\n\nx");
    EXPECT_EQ(plain(doc({p({text("before"), latex(" x^2 ", true), text("after")})})),
              "before\n\nx^2\n\nafter");
    // A soft break before a display formula is absorbed by the blank line. One after it is not:
    // two newlines from the formula and one from the break make the three in the next case.
    EXPECT_EQ(plain(doc({p({text("before"), soft(), latex("x", true)})})), "before\n\nx");
    EXPECT_EQ(plain(doc({p({latex("x", true), soft(), text("after")})})), "x\n\n\nafter");
    // Inside an item the formula goes on the next line at the item's indent, without a blank line.
    EXPECT_EQ(plain(doc({ul({item({p({text("a"), latex("x", true)})})})})), "\u00B7 a\n  x");
}

}  // namespace MarkupTextGeneratorTests
