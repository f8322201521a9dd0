/*
 * Formats small hand-built trees as Markdown and compares the exact text, so that a stray space or
 * newline counts as a failure. The builders make the trees directly, without the parser, which
 * allows shapes and payloads to be chosen freely. Each test takes one area, from blocks and lists
 * to tables, and sets only the options it is about. The line-limit cases are the most delicate, as
 * text already written may be moved to a new line.
 */
#include "src/Markdown/MarkupFormatter.hpp"

#include "tests/Markdown/OutputTreeBuilders.hpp"

#include <gtest/gtest.h>

namespace MarkupFormatterTests {
using namespace OutputTrees;
using Options = MarkupFormatter::Options;
using Limit = Options::PreferredLineLimit;

namespace {

// The pointer is dereferenced, so it must not be null. Without options the formatter's defaults
// apply.
std::string format(const MarkupPtr& markup, const Options& options = Options::defaultOptions()) {
    return formatted(*markup, options);
}

// Leaves the other options at their defaults, so a difference from the unlimited output comes from
// wrapping alone.
Options withLimit(int64_t maxLength, Limit::SplittingElement element = Limit::SplittingElement::softBreak) {
    Options options;
    options.preferredLineLimit = Limit{element, maxLength};
    return options;
}

}  // namespace

TEST(MarkupFormatter, BlocksAndBlankLines) {
    // Output carries no final newline, and an empty document gives an empty string.
    EXPECT_EQ(format(doc({})), "");
    EXPECT_EQ(format(doc({p({text("a")}), p({text("b")})})), "a\n\nb");
    // The blank line between quoted paragraphs still has the quote's prefix, trailing space
    // included; without it the quote would end there.
    EXPECT_EQ(format(doc({quote({p({text("a")}), p({text("b")})})})), "> a\n> \n> b");
    EXPECT_EQ(format(doc({p({text("a")}), quote({p({text("b")})})})), "a\n\n> b");
    // Inside a quote, a nested quote follows the paragraph directly, whereas at the top level a
    // blank line comes between them.
    EXPECT_EQ(format(doc({quote({p({text("a")}), quote({p({text("b")})})})})), "> a\n> > b");
    // A soft break is a bare newline; a hard break puts two spaces before it.
    EXPECT_EQ(format(doc({heading(2, {text("T")}), p({text("x"), soft(), text("y"), hard(), text("z")})})),
              "## T\n\nx\ny  \nz");
    // Characters that have a meaning in Markdown are written as they stand, without escapes.
    EXPECT_EQ(format(doc({p({text("*not* `code` [x]")})})), "*not* `code` [x]");
    EXPECT_EQ(format(doc({html("<div>\n\n<p>x</p>\n</div>\n"), p({text("a")})})),
              "<div>\n\n<p>x</p>\n</div>\n\na");
}

TEST(MarkupFormatter, Options) {
    auto breakDoc = doc({thematicBreak()});
    // The default is five dashes.
    EXPECT_EQ(format(breakDoc), "-----");
    // Markdown needs at least three characters for a thematic break, so shorter lengths are raised
    // to 3.
    for (uint64_t length : {0u, 1u, 2u}) {
        Options options(Options::UnorderedListMarker::dash, Options::OrderedListNumerals::allSame(1),
                        Options::UseCodeFence::always, std::nullopt, Options::ThematicBreakCharacter::star,
                        length);
        EXPECT_EQ(options.thematicBreakLength, 3u);
        EXPECT_EQ(format(breakDoc, options), "***");
    }
    Options underline;
    // The marker serves emphasis and strong alike: _a_ followed by __b__ makes _a___b__.
    underline.emphasisMarker = Options::EmphasisMarker::underline;
    underline.unorderedListMarker = Options::UnorderedListMarker::star;
    EXPECT_EQ(format(doc({ul({item({p({em({text("a")}), strong({text("b")})})})})}), underline),
              "* _a___b__");

    Options prefixed;
    prefixed.customLinePrefix = "// ";
    // The custom prefix goes on the blank line as well.
    EXPECT_EQ(format(doc({p({text("a")}), p({text("b")})}), prefixed), "// a\n// \n// b");

    // Raw values are the textual names of the options. Text that names no option gives an empty
    // result, as a dash does for the emphasis marker.
    EXPECT_EQ(Options::fromRawValue<Options::UseCodeFence>("when-language-present"),
              Options::UseCodeFence::onlyWhenLanguageIsPresent);
    EXPECT_EQ(Options::fromRawValue<Options::DoxygenCommandPrefix>("@"), Options::DoxygenCommandPrefix::at);
    EXPECT_FALSE(Options::fromRawValue<Options::EmphasisMarker>("-"));
    EXPECT_EQ(Options::rawValue(Options::PreferredLineLimit::SplittingElement::hardBreak), "hard-break");
}

TEST(MarkupFormatter, Lists) {
    // Ten items bring the numbering to two digits. Continuation lines align with the item's text,
    // so they are indented by three spaces up to item 9 and by four at item 10.
    Raws ten;
    for (int i = 0; i < 10; ++i) ten.push_back(item({p({text("x"), soft(), text("y")})}));
    Options incrementing;
    incrementing.orderedListNumerals = Options::OrderedListNumerals::incrementing(1);
    // The 5 passed to the list does not show in the output: numbering starts from the 1 given in
    // the option.
    auto numbered = format(doc({ol(ten, 5)}), incrementing);
    EXPECT_TRUE(numbered.starts_with("1. x\n   y\n2. x")) << numbered;
    EXPECT_TRUE(numbered.ends_with("\n10. x\n    y")) << numbered;
    // By default the items share one number, and again the 3 passed to the list is not used for
    // it.
    auto same = format(doc({ol({item({p({text("a")})}), item({p({text("b")})})}, 3)}));
    EXPECT_EQ(same, "1. a\n1. b");

    // A nested list follows its item's text on the next line.
    EXPECT_EQ(
        format(doc({ul({item({p({text("a")}), ul({item({p({text("b")})})})}), item({p({text("c")})})})})),
        "- a\n  - b\n- c");
    // Two paragraphs in an item are parted by a line holding only the item's indentation.
    EXPECT_EQ(format(doc({ul({item({p({text("a")}), p({text("b")})})})})), "- a\n  \n  b");
    EXPECT_EQ(format(doc({ul({item({p({text("done")})}, Checkbox::checked),
                              item({p({text("todo")})}, Checkbox::unchecked)})})),
              "- [x] done\n- [ ] todo");
    // At the top level a list after a paragraph gets a blank line, unlike the nested list above.
    EXPECT_EQ(format(doc({p({text("a")}), ul({item({p({text("b")})})})})), "a\n\n- b");
}

TEST(MarkupFormatter, ListContentOfTheOtherKindStaysNested) {
    // A bullet list inside a numbered item, a numbered list inside a bullet item, and a quote as an item's
    // first block all line up under the item's text.
    EXPECT_EQ(format(doc({ol({item({p({text("a")}), ul({item({p({text("b")})})})})})})), "1. a\n   - b");
    // Indentation adds up: two columns for the bullet and three for the number put c after five
    // spaces.
    EXPECT_EQ(format(doc({ul({item({p({text("a")}), ol({item({p({text("b"), soft(), text("c")})})})})})})),
              "- a\n  1. b\n     c");
    EXPECT_EQ(format(doc({ul({item({quote({p({text("a"), soft(), text("b")})})})})})), "- > a\n  > b");
    // The line before a quote in an item is completely empty, while the one before a code block in
    // the next case keeps the indentation.
    EXPECT_EQ(format(doc({ul({item({p({text("a")}), quote({p({text("q")})})})})})), "- a\n\n  > q");
    EXPECT_EQ(format(doc({ul({item({p({text("a")}), codeBlock("py", "x = 1\n")})})})),
              "- a\n  \n  ```py\n  x = 1\n  ```");
}

TEST(MarkupFormatter, CodeAndHeadings) {
    // Empty code still gets one empty line between its fences.
    EXPECT_EQ(format(doc({codeBlock("swift", "")})), "```swift\n\n```");
    Options never;
    never.useCodeFence = Options::UseCodeFence::never;
    // Without fences, empty code leaves nothing to write, and the language has no place to go.
    EXPECT_EQ(format(doc({codeBlock("swift", "")}), never), "");
    // Newlines at the start and end are dropped, but the blank line in the middle stays and is
    // indented like the code.
    EXPECT_EQ(format(doc({codeBlock("swift", "\n\na\n\nb\n\n")}), never), "    a\n    \n    b");
    // A carriage return and newline pair is written as a plain newline.
    EXPECT_EQ(format(doc({codeBlock(nullptr, "a\r\nb\n")})), "```\na\nb\n```");
    Options languageOnly;
    languageOnly.useCodeFence = Options::UseCodeFence::onlyWhenLanguageIsPresent;
    // A default language does not count as a present one: the first block is still indented, and
    // only the block with its own language is fenced.
    languageOnly.defaultCodeBlockLanguage = "text";
    EXPECT_EQ(format(doc({codeBlock(nullptr, "a\n"), codeBlock("c", "b\n")}), languageOnly),
              "    a\n\n```c\nb\n```");
    Options defaulted;
    // Here a fence is written anyway, so the default language fills the gap.
    defaulted.defaultCodeBlockLanguage = "text";
    EXPECT_EQ(format(doc({codeBlock(nullptr, "a\n")}), defaulted), "```text\na\n```");

    Options setext;
    setext.preferredHeadingStyle = Options::PreferredHeadingStyle::setext;
    // The underline is as long as the heading's line with the quote prefix: 2 + 5 = 7 characters.
    EXPECT_EQ(format(doc({quote({heading(1, {text("Title")})})}), setext), "> Title\n> =======");
    // Underlined headings exist only for levels 1 and 2, so level 3 falls back to number signs.
    EXPECT_EQ(format(doc({heading(2, {text("ab")}), heading(3, {text("c")})}), setext), "ab\n--\n\n### c");
}

TEST(MarkupFormatter, Inlines) {
    EXPECT_EQ(format(doc({p({image("a.png", "T", {text("alt")}), text(" "), linkTo("u", {text("l")})})})),
              "![alt](a.png \"T\") [l](u)");
    // A missing destination or source still gets its empty parentheses.
    EXPECT_EQ(format(doc({p({linkTo(nullptr, {text("l")}), image(nullptr, nullptr, {})})})), "[l]()![]()");
    // The text equals the destination, so the short form in angle brackets is used unless
    // condenseAutolinks is off.
    auto autolink = doc({p({linkTo("https://x.io", {text("https://x.io")})})});
    EXPECT_EQ(format(autolink), "<https://x.io>");
    Options expanded;
    expanded.condenseAutolinks = false;
    EXPECT_EQ(format(autolink, expanded), "[https://x.io](https://x.io)");
    EXPECT_EQ(format(doc({p({inlineHTML("<b>"), text("x"), inlineHTML("</b>")})})), "<b>x</b>");
}

TEST(MarkupFormatter, ChatNodesAreWrittenInTheirSourceSyntax) {
    // The flag on a citation decides the word: true is written as reference, false as citation.
    EXPECT_EQ(format(doc({p({text("see"), citation(3), citation(0, true), citation(2, true)})})),
              "see[citation:3][reference:0][reference:2]");
    // Inline formulas use round brackets and block ones square brackets.
    EXPECT_EQ(format(doc({p({text("a "), latex("x^2", false), soft(), latex("\\frac{1}{2}", true)})})),
              "a \\(x^2\\)\n\\[\\frac{1}{2}\\]");
    // The content holds the closing bracket itself, which would end the formula early, so dollar
    // signs are used.
    EXPECT_EQ(format(doc({p({latex("a\\)b", false)})})), "$$a\\)b$$");
    // Newlines inside a formula start new lines of the quote, and each gets the prefix.
    EXPECT_EQ(format(doc({quote({p({latex("\nx\n", true)})})})), "> \\[\n> x\n> \\]");
    EXPECT_EQ(format(doc({p({text("a")}), mermaid("graph TD\nA-->B\n")})),
              "a\n\n```mermaid\ngraph TD\nA-->B\n```");
}

// With a limit of 10 a line of nine characters stays whole, and one that reaches ten is broken at
// the space. A quote's prefix counts too: "aaaa bbbb" alone would fit in nine, but not behind ">
// ".
TEST(MarkupFormatter, LineLimit) {
    EXPECT_EQ(format(doc({p({text("abcd efgh")})}), withLimit(10)), "abcd efgh");
    EXPECT_EQ(format(doc({p({text("abcd efghi")})}), withLimit(10)), "abcd\nefghi");
    // Splitting with hard breaks writes two spaces before each new line.
    EXPECT_EQ(format(doc({p({text("abcd efghi jk")})}), withLimit(10, Limit::SplittingElement::hardBreak)),
              "abcd  \nefghi  \njk");
    // The first word moves to a new line when the line already holds nine characters.
    EXPECT_EQ(format(doc({p({text("123456789"), text("x")})}), withLimit(10)), "123456789\nx");
    // Soft breaks become spaces and the text is refilled; headings never wrap.
    EXPECT_EQ(format(doc({p({text("ab"), soft(), text("cd")})}), withLimit(10)), "ab cd");
    EXPECT_EQ(format(doc({heading(1, {text("a very long heading text")})}), withLimit(10)),
              "# a very long heading text");
    // Refilling a line turns a tab into a space; without a limit the tab is kept.
    EXPECT_EQ(format(doc({p({text("a\tb")})}), withLimit(80)), "a b");
    EXPECT_EQ(format(doc({p({text("a\tb")})})), "a\tb");
    // Inline code first in its paragraph is never rolled back; a link that wraps is reprinted whole.
    EXPECT_EQ(format(doc({p({code("a long piece of code")})}), withLimit(10)), "`a long\npiece of\ncode`");
    // "see " and the link make 14 characters. The link moves down in one piece, and the space
    // before it stays at the end of the first line.
    EXPECT_EQ(format(doc({p({text("see "), linkTo("u", {text("ab cd")})})}), withLimit(10)),
              "see \n[ab cd](u)");
    EXPECT_EQ(formatted(*root(soft()), withLimit(10)), "");
    // Lengths count characters, not bytes; a rolled-back link with multibyte text is cut whole.
    EXPECT_EQ(format(doc({p({text("\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9")})}), withLimit(8)),
              "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9");
    // The link takes ten characters on its own line, over the limit of 8, and is still not split.
    EXPECT_EQ(
        format(
            doc({p({text("ab "), linkTo("u", {text("\xE4\xB8\xAD\xE6\x96\x87 \xE5\xAD\x97\xE5\xAD\x97")})})}),
            withLimit(8)),
        "ab \n[\xE4\xB8\xAD\xE6\x96\x87 \xE5\xAD\x97\xE5\xAD\x97](u)");
    // A line already ended (a hard break, or inline code moved to a fresh line) is not ended twice.
    EXPECT_EQ(format(doc({p({text("aaaaaaaa"), hard(), text("bb")})}), withLimit(10)), "aaaaaaaa  \nbb");
    // Eight characters plus the three of the code exceed the limit, so the code moves to a fresh
    // line.
    EXPECT_EQ(format(doc({p({text("aaaaaaa "), code("c")})}), withLimit(10)), "aaaaaaa \n`c`");
    // Wrapped lines carry the quote's prefix.
    EXPECT_EQ(format(doc({quote({p({text("aaaa bbbb cccc")})})}), withLimit(10)), "> aaaa\n> bbbb\n> cccc");
}

// Cells are padded to the widest entry of their column. A cell with column span 0 writes nothing
// between its bars, and one with row span 0 is written as a caret.
TEST(MarkupFormatter, Tables) {
    using A = TableColumnAlignment;
    EXPECT_EQ(format(doc({table({std::nullopt, std::nullopt}, {cell({text("a")}), cell({text("b")})},
                                {row({cell({text("1")}), cell({text("2")})})})})),
              "|a|b|\n|-|-|\n|1|2|");
    // A centred column needs three characters for its :-: marker, so the one-letter cells are
    // padded to three.
    EXPECT_EQ(format(doc({table({A::center}, {cell({text("a")})}, {row({cell({text("1")})})})})),
              "|a  |\n|:-:|\n|1  |");
    // The row with three cells widens the whole table: the head and the shorter row get empty
    // cells, and the added column has no alignment.
    EXPECT_EQ(format(doc({table({A::left, A::right}, {cell({text("head")}), cell({text("h")})},
                                {row({cell({text("1")})}),
                                 row({cell({text("1")}), cell({text("2")}), cell({text("3")})})})})),
              "|head|h | |\n|:---|-:|-|\n|1   |  | |\n|1   |2 |3|");
    // Row and column spans.
    EXPECT_EQ(format(doc({table(
                  {std::nullopt, std::nullopt}, {cell({text("a")}, 2), cell({}, 0)},
                  {row({cell({text("x")}), cell({text("y")})}), row({cell({}, 1, 0), cell({text("z")})})})})),
              "|a ||\n|-|-|\n|x|y|\n|^|z|");
    // Cell texts: soft breaks become spaces; no prefix of the blocks around the table.
    EXPECT_EQ(format(doc({quote({table({std::nullopt}, {cell({text("a"), soft(), text("b")})},
                                       {row({cell({text("c")})})})})})),
              "> |a b|\n> |---|\n> |c  |");
    Options prefixed;
    // Unlike a quote's prefix, this one also appears inside a cell that has text. "#a" makes the
    // column two wide, and the empty cell is padded to match.
    prefixed.customLinePrefix = "#";
    EXPECT_EQ(format(doc({table({std::nullopt}, {cell({text("a")})}, {row({cell({})})})}), prefixed),
              "#|#a|\n#|--|\n#|  |");
    // A table without body rows ends after its delimiter line.
    EXPECT_EQ(format(doc({p({text("t")}), table({std::nullopt}, {cell({text("a")})}, {})})), "t\n\n|a|\n|-|");
}

TEST(MarkupFormatterDeathTest, TablePartsAreFormattedOnlyWithTheirTable) {
    auto tree = doc({table({std::nullopt}, {cell({text("a")})}, {})});
    // The path leads through the table and its head to the first head cell.
    auto headCell = tree->childThrough({0, 0, 0});
    // Makes sure that the death below comes from the formatter and not from dereferencing a null
    // pointer.
    ASSERT_TRUE(headCell);
    // The expected message is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(formatted(*headCell), "Do not call visitTableCell\\(_:\\) directly");
}

}  // namespace MarkupFormatterTests
