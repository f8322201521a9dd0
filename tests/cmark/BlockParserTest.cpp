// Block structure: fences and their closed flag, the switchable block rules, list markers, headings.
#include <gtest/gtest.h>

#include "tests/cmark/ParseHelpers.hpp"

namespace BlockParserTest {
using namespace CmarkTest;

namespace {

// The rows are aggregates of string literals, so the pointers stay valid for the whole run. The
// expected text is a full dump, so an extra or missing node fails the row too.
struct Case {
  const char *markdown;
  int options;
  const char *expected;
};

// The suites made from this fixture carry a prefix, as in Fences/Blocks, which keeps them apart
// from the plain Blocks suite of the TESTs below.
class Blocks : public ::testing::TestWithParam<Case> {};

TEST_P(Blocks, Parse) {
  const Case &c = GetParam();
  // The temporary tree lives until the end of the full expression, so the pointer from get() is
  // still valid while dump walks it.
  EXPECT_EQ(dump(parse(c.markdown, c.options).get()), c.expected) << c.markdown;
}

// A closer needs the opener's character, a run at least as long, at most three columns of
// indentation and nothing but blanks after it: five backticks close a fence of three, but three do
// not close one of four. The end of the document or of the container leaves the block open, and
// indented code reports open as well. A fence indented by two takes up to two blanks off each
// line, so four become two and one becomes none.
INSTANTIATE_TEST_SUITE_P(
    Fences, Blocks,
    ::testing::Values(
        Case{"```js\ncode\n```\n", 0, "document\n  code_block \"js\" \"code\n\" closed\n"},
        Case{"```js\ncode\n```", 0, "document\n  code_block \"js\" \"code\n\" closed\n"},
        Case{"```\ncode\n", 0, "document\n  code_block \"\" \"code\n\" open\n"},
        Case{"```\na\n`````\n", 0, "document\n  code_block \"\" \"a\n\" closed\n"},
        Case{"````\na\n```\n", 0, "document\n  code_block \"\" \"a\n```\n\" open\n"},
        Case{"```\na\n``` x\n", 0, "document\n  code_block \"\" \"a\n``` x\n\" open\n"},
        Case{"```\na\n    ```\n", 0, "document\n  code_block \"\" \"a\n    ```\n\" open\n"},
        Case{"```\na\n~~~\n", 0, "document\n  code_block \"\" \"a\n~~~\n\" open\n"},
        Case{"> ```\n> code\nb\n", 0,
             "document\n  block_quote\n    code_block \"\" \"code\n\" open\n  paragraph\n    text \"b\"\n"},
        Case{"    code\n", 0, "document\n  code_block \"\" \"code\n\" open\n"},
        Case{"``` a&amp;\\*b \nx\n```\n", 0, "document\n  code_block \"a&*b\" \"x\n\" closed\n"},
        // Lines inside a fence: leading blanks and tabs kept, blank lines kept, fence characters that do not
        // close, a closer after blanks, and the indentation of an indented fence taken off.
        Case{"```\n a\n\tb\n\n  \n``x\n ~~~\n   ```\nafter\n", 0,
             "document\n  code_block \"\" \" a\n\tb\n\n  \n``x\n ~~~\n\" closed\n  paragraph\n    text \"after\"\n"},
        Case{"~~~\n```\n\t~~~\n  ~~~~\nb\n", 0,
             "document\n  code_block \"\" \"```\n\t~~~\n\" closed\n  paragraph\n    text \"b\"\n"},
        Case{"  ```\n    a\n b\nc\n  ```\n", 0, "document\n  code_block \"\" \"  a\nb\nc\n\" closed\n"},
        Case{"```\r\na\r\n```\r\nb", 0,
             "document\n  code_block \"\" \"a\n\" closed\n  paragraph\n    text \"b\"\n"},
        Case{"- ```\n  x\n y\n", 0,
             "document\n  list bullet tight\n    item\n      code_block \"\" \"x\n\" open\n  paragraph\n    text \"y\"\n"}));

// Without setext headings "===" is plain text, while "---" still has a meaning of its own and
// becomes a thematic break. A paragraph made up only of definitions vanishes, except in whitespace
// mode, where it stays as an empty node.
INSTANTIATE_TEST_SUITE_P(
    Switches, Blocks,
    ::testing::Values(
        Case{"Title\n===\n", CMARK_OPT_NO_SETEXT_HEADINGS,
             "document\n  paragraph\n    text \"Title\"\n    softbreak\n    text \"===\"\n"},
        Case{"Title\n---\n", CMARK_OPT_NO_SETEXT_HEADINGS, "document\n  paragraph\n    text \"Title\"\n  thematic_break\n"},
        Case{"Title\n---\n", 0, "document\n  heading 2\n    text \"Title\"\n"},
        Case{"[a]: /url\n\n[a]\n", CMARK_OPT_NO_REFERENCE_DEFINITIONS,
             "document\n  paragraph\n    text \"[a]: /url\"\n  paragraph\n    text \"[a]\"\n"},
        Case{"[a]: /url\n\n[a]\n", 0, "document\n  paragraph\n    link \"/url\"\n      text \"a\"\n"},
        Case{"[a]: /url\n", 0, "document\n"},
        Case{"[a]: /url\n", CMARK_OPT_PRESERVE_WHITESPACE, "document\n  paragraph\n"}));

// An ordered list interrupts a paragraph only when it starts at 1, and an empty item never does;
// that row switches setext headings off because "- " would otherwise underline the "a". With five
// blanks after the dash, one belongs to the marker and four make indented code. Ten digits are too
// many for a marker.
INSTANTIATE_TEST_SUITE_P(
    Lists, Blocks,
    ::testing::Values(
        Case{"a\n2. x\n", 0, "document\n  paragraph\n    text \"a\"\n    softbreak\n    text \"2. x\"\n"},
        Case{"a\n1. x\n", 0, "document\n  paragraph\n    text \"a\"\n  list ordered 1 tight\n    item\n      paragraph\n        text \"x\"\n"},
        Case{"a\n1) x\n", 0, "document\n  paragraph\n    text \"a\"\n  list ordered 1 tight\n    item\n      paragraph\n        text \"x\"\n"},
        Case{"a\n- \n", CMARK_OPT_NO_SETEXT_HEADINGS, "document\n  paragraph\n    text \"a\"\n    softbreak\n    text \"-\"\n"},
        Case{"-     x\n", 0, "document\n  list bullet tight\n    item\n      code_block \"\" \"x\n\" open\n"},
        Case{"1234567890. x\n", 0, "document\n  paragraph\n    text \"1234567890. x\"\n"},
        Case{"7. a\n8. b\n", 0,
             "document\n  list ordered 7 tight\n    item\n      paragraph\n        text \"a\"\n    item\n      paragraph\n"
             "        text \"b\"\n"},
        Case{"- a\n\n- b\n", 0,
             "document\n  list bullet loose\n    item\n      paragraph\n        text \"a\"\n    item\n      paragraph\n"
             "        text \"b\"\n"}));

// Lines whose position moves within the line: through tabs after a marker, back after a marker followed by
// only blanks, and across container prefixes; each needs the first non-blank found again where it moved to.
INSTANTIATE_TEST_SUITE_P(
    Indentation, Blocks,
    ::testing::Values(
        Case{">\t\tfoo\n", 0, "document\n  block_quote\n    code_block \"\" \"  foo\n\" open\n"},
        Case{"-\t\tfoo\n", 0, "document\n  list bullet tight\n    item\n      code_block \"\" \"  foo\n\" open\n"},
        Case{"1.  \n   x\n", 0, "document\n  list ordered 1 tight\n    item\n      paragraph\n        text \"x\"\n"},
        Case{"- a\n\n   b\n", 0,
             "document\n  list bullet loose\n    item\n      paragraph\n        text \"a\"\n      paragraph\n"
             "        text \"b\"\n"},
        Case{"> a\n>b\n  > c\n", 0,
             "document\n  block_quote\n    paragraph\n      text \"a\"\n      softbreak\n      text \"b\"\n"
             "      softbreak\n      text \"c\"\n"}));

// A closing run of "#" is dropped only after a blank. The byte order mark is skipped at the start
// of the document but kept as text on a later line. The literals are split before "b" because the
// hex escape would otherwise take it in as another digit.
INSTANTIATE_TEST_SUITE_P(
    Headings, Blocks,
    ::testing::Values(Case{"# Title ##\n", 0, "document\n  heading 1\n    text \"Title\"\n"},
                      Case{"# Title#\n", 0, "document\n  heading 1\n    text \"Title#\"\n"},
                      Case{"#\n", 0, "document\n  heading 1\n"},
                      Case{"\xEF\xBB\xBF# a\n\xEF\xBB\xBF" "b\n", 0,
                           "document\n  heading 1\n    text \"a\"\n  paragraph\n    text \"\xEF\xBB\xBF" "b\"\n"}));

// The stored run stops at 255, so a closer of 255 backticks ends a fence opened with 300, although
// it is shorter than the opener.
TEST(Blocks, LongFenceRunIsCapped) {
  std::string open(300, '`');
  Tree tree = parse(open + "\nx\n" + std::string(255, '`') + "\n");
  cmark_node *code = tree->first_child;
  EXPECT_EQ(code->as.code.fence_run, 255);
  EXPECT_EQ(cmark_node_fence_closed(code), 1);
}

// The same text with option word 0 is expected to be closed in the Fences rows above; only the
// option differs.
TEST(Blocks, FenceWithoutFinalLineEndInWhitespaceModeStaysOpen) {
  Tree tree = parse("```\ncode\n```", CMARK_OPT_PRESERVE_WHITESPACE);
  EXPECT_EQ(cmark_node_fence_closed(tree->first_child), 0);
}

// Columns count bytes, so a tab is one: the tab, "c" and "d" end at column 3. A closed block ends
// with its closing fence, here a blank and three backticks, hence column 4.
TEST(Blocks, FencedCodeEndsWhereItsLastLineEnds) {
  Tree open = parse("```\nab\n\tcd\n");
  EXPECT_EQ(cmark_node_last_line(open->first_child), 3);
  EXPECT_EQ(cmark_node_last_column(open->first_child), 3);
  Tree closed = parse("```\nab\n ```\n\npara\n");
  EXPECT_EQ(cmark_node_last_line(closed->first_child), 3);
  EXPECT_EQ(cmark_node_last_column(closed->first_child), 4);
  EXPECT_EQ(cmark_node_first_line(closed->first_child->next), 5);
}

// Positions start at 1 and the last column is inclusive: "# Hi" ends at 4 and its text starts at
// 3, after the marker and the blank.
TEST(Blocks, SourcePositions) {
  Tree tree = parse("# Hi\n\n> a\n> b\n");
  cmark_node *heading = tree->first_child;
  EXPECT_EQ(cmark_node_first_line(heading), 1);
  EXPECT_EQ(cmark_node_first_column(heading), 1);
  EXPECT_EQ(cmark_node_last_column(heading), 4);
  EXPECT_EQ(cmark_node_first_column(heading->first_child), 3);
  cmark_node *quote = heading->next;
  EXPECT_EQ(cmark_node_first_line(quote), 3);
  EXPECT_EQ(cmark_node_last_line(quote), 4);
  EXPECT_EQ(cmark_node_last_column(quote), 3);
}

// The label "2" is referenced first and so gets number 1. Definitions move to the end in that
// order, the unreferenced one is dropped, and a reference without a definition turns back into
// text.
TEST(Blocks, FootnotesAreNumberedInReferenceOrder) {
  Tree tree = parse("a[^2] b[^1] c[^2] d[^x]\n\n[^1]: one\n[^2]: two\n[^3]: unused\n", CMARK_OPT_FOOTNOTES);
  EXPECT_EQ(dump(tree.get()),
            "document\n"
            "  paragraph\n"
            "    text \"a\"\n    <unknown> \"1\"\n    text \" b\"\n    <unknown> \"2\"\n"
            "    text \" c\"\n    <unknown> \"1\"\n    text \" d[^x]\"\n"
            "  <unknown>\n    paragraph\n      text \"two\"\n"
            "  <unknown>\n    paragraph\n      text \"one\"\n");
  cmark_node *def = tree->first_child->next;
  EXPECT_EQ(def->footnote, 2);
  // Five steps from the text "a" lead to the reference in "c[^2]", the second one to the
  // definition "two", which is itself referenced twice.
  EXPECT_EQ(tree->first_child->first_child->next->next->next->next->next->footnote, 2);
}

}  // namespace

}  // namespace BlockParserTest
