// Citations, the four math forms, boxed math and the relaxed "*" flanking rule.
#include <gtest/gtest.h>

#include "tests/cmark/ParseHelpers.hpp"

namespace AddedSyntaxTest {
using namespace CmarkTest;

namespace {

constexpr int kAll = kChatOptions;                              // every added syntax
constexpr int kNoSingleDollar = static_cast<int>(0xF7D00002u);  // chat options without "$...$"

// One input, the parser options and the expected inlines as text: siblings are joined by " | " and
// children stand in parentheses.
struct Case {
  const char *markdown;
  int options;
  const char *expected;
};

class AddedSyntax : public ::testing::TestWithParam<Case> {};

// The markdown is printed on failure, since many cases share each suite and differ by a single
// character.
TEST_P(AddedSyntax, GivesTheseInlines) {
  const Case &c = GetParam();
  EXPECT_EQ(inlines(c.markdown, c.options, chat), c.expected) << c.markdown;
}

// A citation needs the exact lower-case word and a number without a leading zero or a space;
// anything else stays text. A reference is looser: no digits give 0 and "007" gives 7. Numbers
// wrap at 32 bits: 99999999999 minus 23 times 4294967296 is 1215752191. In a link's text the
// citation still works, but "(x)" after a plain citation doesn't make a link.
INSTANTIATE_TEST_SUITE_P(
    Citations, AddedSyntax,
    ::testing::Values(Case{"[citation:12]", kAll, "vantorel_citation 12"},
                      Case{"[citation:0]", kAll, "text \"[citation:0]\""},
                      Case{"[citation:]", kAll, "text \"[citation:]\""},
                      Case{"[citation:01]", kAll, "text \"[citation:01]\""},
                      Case{"[Citation:1]", kAll, "text \"[Citation:1]\""},
                      Case{"[citation: 1]", kAll, "text \"[citation: 1]\""},
                      Case{"[citation:1,2]", kAll, "text \"[citation:1,2]\""},
                      Case{"[reference:]", kAll, "vantorel_citation 0 ref"},
                      Case{"[reference:007]", kAll, "vantorel_citation 7 ref"},
                      Case{"[[citation:1]](target)", kAll, "link \"target\"(vantorel_citation 1)"},
                      Case{"[citation:1](x)", kAll, "vantorel_citation 1 | text \"(x)\""},
                      Case{"[citation:99999999999]", kAll, "vantorel_citation 1215752191"},
                      Case{"[citation:3]", 0, "text \"[citation:3]\""}));

// The double form is a block only at the start of a line, so "a $$x$$" is inline while the same
// math after a softbreak is a block. A single "$" can't open before a space or close after one:
// "$5 and $6" stays text, but in "$5,$6" a comma precedes the second "$" and "5," becomes math. An
// escaped "$" doesn't close and keeps its backslash in the result. Math also shields its content,
// so the star in "*$a*b$*" doesn't end the emphasis.
INSTANTIATE_TEST_SUITE_P(
    DollarMath, AddedSyntax,
    ::testing::Values(Case{"$$x^2$$", kAll, "vantorel_latex \"x^2\" block"},
                      Case{"a $$x$$", kAll, "text \"a \" | vantorel_latex \"x\""},
                      Case{"a\n$$x$$", kAll, "text \"a\" | softbreak | vantorel_latex \"x\" block"},
                      Case{"$$\nx\n$$", kAll, "vantorel_latex \"\nx\n\" block"},
                      Case{"$$$$", kAll, "vantorel_latex \"\" block"},
                      Case{"$$$", kAll, "text \"$$$\""},
                      Case{"$$", kAll, "text \"$$\""},
                      Case{"$a$", kAll, "vantorel_latex \"a\""},
                      Case{"$ a$", kAll, "text \"$ a$\""},
                      // The failed attempt at the first "$" leaves the second "$" to open math of its own.
                      Case{"$a $b$", kAll, "text \"$a \" | vantorel_latex \"b\""},
                      Case{"$5 and $6", kAll, "text \"$5 and $6\""},
                      Case{"$5,$6", kAll, "vantorel_latex \"5,\" | text \"6\""},
                      Case{"$a\\$b$", kAll, "vantorel_latex \"a\\$b\""},
                      Case{"\\$x$", kAll, "text \"$x$\""},
                      Case{"$a$", kNoSingleDollar, "text \"$a$\""},
                      Case{"$$x$$", static_cast<int>(0xB3D00002u), "text \"$$x$$\""},
                      Case{"`$x$`", kAll, "code \"$x$\""},
                      Case{"*$a*b$*", kAll, "emph *(vantorel_latex \"a*b\")"}));

// The first backslash followed by the closing bracket ends the math, even after another backslash,
// so \(a\\) holds a and one backslash. Before the opener a second backslash does count: it escapes
// the first and everything stays text. Without a closer, or with the option off, \( is an ordinary
// escape and leaves just the bracket.
INSTANTIATE_TEST_SUITE_P(
    BackslashMath, AddedSyntax,
    ::testing::Values(Case{"\\(\\)", kAll, "vantorel_latex \"\""},
                      Case{"\\(a\\\\)", kAll, "vantorel_latex \"a\\\""},
                      Case{"\\(a\\)", kAll, "vantorel_latex \"a\""},
                      Case{"\\[a\\]", kAll, "vantorel_latex \"a\" block"},
                      Case{"x \\[a\\]", kAll, "text \"x \" | vantorel_latex \"a\""},
                      Case{"\\\\(a\\\\)", kAll, "text \"\\(a\\)\""},
                      Case{"\\(x", kAll, "text \"(x\""},
                      Case{"\\(a\\)", 0, "text \"(a)\""}));

// Braces are counted, so the inner pair of a{b}c doesn't end the box, and an escaped brace isn't
// counted. Spaces may stand before the opening brace but a line break may not. An empty or
// unclosed box stays text, unlike the empty "$$$$" form.
INSTANTIATE_TEST_SUITE_P(
    BoxedMath, AddedSyntax,
    ::testing::Values(Case{"\\boxed{a{b}c}", kAll, "vantorel_latex \"a{b}c\""},
                      Case{"\\boxed  {x}", kAll, "vantorel_latex \"x\""},
                      Case{"\\boxed{a\\}b}", kAll, "vantorel_latex \"a\\}b\""},
                      Case{"\\boxed{}", kAll, "text \"\\boxed{}\""},
                      Case{"\\boxed{x", kAll, "text \"\\boxed{x\""},
                      Case{"\\boxed\n{x}", kAll, "text \"\\boxed\" | softbreak | text \"{x}\""},
                      Case{"\\boxed{x}", kNoSingleDollar & ~0x40000000, "text \"\\boxed{x}\""}));

// Under the CommonMark rule, "**" between a letter and punctuation can't open strong text, so with
// options 0 these inputs stay as typed. This matters for Chinese, which puts no space before a
// quotation mark. The relaxed rule covers "*" only; "__" in the same place stays text.
INSTANTIATE_TEST_SUITE_P(
    RelaxedStar, AddedSyntax,
    ::testing::Values(
        Case{"这是**“重点”**内容", kAll, "text \"这是\" | strong(text \"“重点”\") | text \"内容\""},
        Case{"这是**“重点”**内容", 0, "text \"这是**“重点”**内容\""},
        Case{"a**-b**", kAll, "text \"a\" | strong(text \"-b\")"},
        Case{"a**-b**", 0, "text \"a**-b**\""},
        Case{"这是__“重点”__内容", kAll, "text \"这是__“重点”__内容\""}));

TEST(AddedNodes, CarryNoPositionAndAreEnteredThenExited) {
  Tree tree = parse("[citation:3] \\(x\\)", kAll, chat);
  cmark_node *para = tree->first_child;
  cmark_node *cite = para->first_child;
  ASSERT_EQ(cmark_node_kind(cite), CMARK_NODE_VANTOREL_CITATION);
  EXPECT_STREQ(cmark_node_kind_name(cite), "vantorel_citation");
  // A citation has no literal; callers must expect null here.
  EXPECT_EQ(cmark_node_literal_text(cite), nullptr);
  // Two steps on, because the space between the two forms is a text node of its own.
  cmark_node *latex = cite->next->next;
  ASSERT_EQ(cmark_node_kind(latex), CMARK_NODE_VANTOREL_LATEX);
  // All positions are zero, so they can't be used to map these nodes back to the source.
  for (cmark_node *n : {cite, latex}) {
    EXPECT_EQ(cmark_node_first_line(n), 0);
    EXPECT_EQ(cmark_node_first_column(n), 0);
    EXPECT_EQ(cmark_node_last_line(n), 0);
    EXPECT_EQ(cmark_node_last_column(n), 0);
  }
  // The iterator gives a citation both ENTER and EXIT although it has no children, whereas cmark's
  // own leaves, such as text, get only ENTER. A renderer must handle both events or it will write
  // the node twice.
  cmark_iter *iter = cmark_iter_start(cite);
  EXPECT_EQ(cmark_iter_next(iter), CMARK_EVENT_ENTER);
  EXPECT_EQ(cmark_iter_next(iter), CMARK_EVENT_EXIT);
  EXPECT_EQ(cmark_iter_next(iter), CMARK_EVENT_DONE);
  cmark_iter_finish(iter);
  const char *first = cmark_node_literal_text(latex);
  EXPECT_STREQ(first, "x");
  EXPECT_EQ(cmark_node_literal_text(latex), first);  // the owned copy stays put
}

}  // namespace

}  // namespace AddedSyntaxTest
