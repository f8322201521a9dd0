// Inline syntax: breaks, escapes, code spans, entities, autolinks, raw HTML, emphasis, links, attribute
// spans, reference definitions and smart punctuation.
#include <gtest/gtest.h>

#include <string>

#include "tests/cmark/ParseHelpers.hpp"

namespace InlineParserTest {
using namespace CmarkTest;

namespace {

// One inline test: markdown is parsed as a whole document, and expected is the one-line form that
// inlines() builds for its first paragraph, heading or table cell.
struct Case {
  const char *markdown;
  // CMARK_OPT_* bits, or 0 for the plain behaviour that several cases contrast with an option.
  int options;
  const char *expected;
};

// Each INSTANTIATE_TEST_SUITE_P below feeds its own group of cases to the single TEST_P body. The
// TEST(Inlines, ...) functions share only the name; they don't use this fixture and have no
// parameter.
class Inlines : public ::testing::TestWithParam<Case> {};

TEST_P(Inlines, Parse) {
  const Case &c = GetParam();
  // The comparison is of string contents, since inlines() returns a std::string. The source is
  // streamed so that a failure shows which input caused it.
  EXPECT_EQ(inlines(c.markdown, c.options), c.expected) << c.markdown;
}

// Cases come in pairs that mark a boundary: two spaces before a line feed give a hard break, one a
// soft break; a backslash escapes "*" but stays put before a letter or at the end. "` `` `" loses
// one space on each side, while a span of spaces alone keeps them. "&#0;" turns into U+FFFD, and
// an unknown entity stays as written. The "x " or "a " before most raw HTML keeps the line from
// starting an HTML block, which would leave no inline node to look at.
INSTANTIATE_TEST_SUITE_P(
    Basics, Inlines,
    ::testing::Values(
        Case{"a  \nb", 0, "text \"a\" | linebreak | text \"b\""},
        Case{"a \nb", 0, "text \"a\" | softbreak | text \"b\""},
        Case{"a\\\nb", 0, "text \"a\" | linebreak | text \"b\""},
        Case{"\\*", 0, "text \"*\""},
        Case{"\\a", 0, "text \"\\a\""},
        Case{"a\\", 0, "text \"a\\\""},
        Case{"` `` `", 0, "code \"``\""},
        Case{"`  `", 0, "code \"  \""},
        Case{"&amp; &bogus; &#0;", 0, "text \"& &bogus; \xEF\xBF\xBD\""},
        Case{"<a@b.co>", 0, "link \"mailto:a@b.co\"(text \"a@b.co\")"},
        Case{"<http://a/&amp;>", 0, "link \"http://a/&\"(text \"http://a/&\")"},
        Case{"x <!--x-->", 0, "text \"x \" | html_inline \"<!--x-->\""},
        Case{"x <!-->", 0, "text \"x \" | html_inline \"<!-->\""},
        Case{"x <?x?>", 0, "text \"x \" | html_inline \"<?x?>\""},
        Case{"x <![CDATA[a]]>", 0, "text \"x \" | html_inline \"<![CDATA[a]]>\""},
        Case{"x <!DOCTYPE x>", 0, "text \"x \" | html_inline \"<!DOCTYPE x>\""},
        Case{"a <b\nc=\"d\">", 0, "text \"a \" | html_inline \"<b\nc=\"d\">\""},
        Case{"<a href=x", CMARK_OPT_LIBERAL_HTML_TAG, "text \"<a href=x\""},
        Case{"<a =x>", CMARK_OPT_LIBERAL_HTML_TAG, "html_inline \"<a =x>\""}));

// Both runs are 81 long, so a matching closer exists and only the length can keep the span from
// opening. The closing run also stops the line from being a code fence, because the info text of a
// backtick fence may hold no backtick.
TEST(Inlines, LongBacktickRunsNeverOpen) {
  std::string ticks(81, '`');
  EXPECT_EQ(inlines(ticks + "a" + ticks), "text \"" + ticks + "a" + ticks + "\"");
}

// In "**a*" the closer takes the inner star of the opener and the outer one is left as text. In
// "*a**b*" the middle run can both open and close, and 1 + 2 is a multiple of three, so it pairs
// with neither neighbour; the outer stars then match, as 1 + 1 is not. "_" inside a word neither
// opens nor closes, whereas "*" there may close.
INSTANTIATE_TEST_SUITE_P(
    Emphasis, Inlines,
    ::testing::Values(Case{"***a***", 0, "emph *(strong(text \"a\"))"},
                      Case{"**a*", 0, "text \"*\" | emph *(text \"a\")"},
                      Case{"*a**b*", 0, "emph *(text \"a**b\")"},
                      Case{"foo_bar_", 0, "text \"foo_bar_\""},
                      Case{"*foo*bar", 0, "emph *(text \"foo\") | text \"bar\""},
                      Case{"_foo_bar", 0, "text \"_foo_bar\""},
                      Case{"_a_", 0, "emph _(text \"a\")"}));

// The rule of three weighs the whole runs the delimiters came from, even after an inner match has
// used part of one of them.
INSTANTIATE_TEST_SUITE_P(
    EmphasisRunsPartlyUsed, Inlines,
    ::testing::Values(
        // An opener of three, one used by the inner closer: 3 + 1 is no multiple of three.
        Case{"a***b* c*", 0, "text \"a*\" | emph *(emph *(text \"b\") | text \" c\")"},
        Case{"a***b* c**", 0, "text \"a\" | strong(emph *(text \"b\") | text \" c\")"},
        Case{"a***b** c*", 0, "text \"a\" | emph *(strong(text \"b\") | text \" c\")"},
        // An opener of four, one used: 4 + 2 is a multiple of three, so "**" closes nothing.
        Case{"a****b* c**", 0, "text \"a***\" | emph *(text \"b\") | text \" c**\""},
        Case{"a****b* c*", 0, "text \"a**\" | emph *(emph *(text \"b\") | text \" c\")"},
        // A closer of four, one used by the inner opener: 2 + 4 bars the outer "**".
        Case{"**a *b****c", 0, "text \"**a \" | emph *(text \"b\") | text \"***c\""},
        // A closer of three, one used: 3 is a multiple of three, so its rest still closes "**".
        Case{"**a *b***c", 0, "strong(text \"a \" | emph *(text \"b\")) | text \"c\""}));

// Hyphen runs are used up whole: four become two en dashes rather than an em dash and a hyphen,
// and five become an em dash then an en dash. A single quote after ")" is an apostrophe even where
// a quotation could start, and an unmatched opening double quote still becomes curly. The last
// case shows that nothing changes without the option.
INSTANTIATE_TEST_SUITE_P(
    Smart, Inlines,
    ::testing::Values(Case{"\"a\"", CMARK_OPT_SMART, "text \"“a”\""},
                      Case{"don't", CMARK_OPT_SMART, "text \"don’t\""},
                      Case{"x 'a'", CMARK_OPT_SMART, "text \"x ‘a’\""},
                      Case{"(x)'a'", CMARK_OPT_SMART, "text \"(x)’a’\""},
                      Case{"\"a", CMARK_OPT_SMART, "text \"“a\""},
                      Case{"a--b", CMARK_OPT_SMART, "text \"a–b\""},
                      Case{"a---b", CMARK_OPT_SMART, "text \"a—b\""},
                      Case{"a----b", CMARK_OPT_SMART, "text \"a––b\""},
                      Case{"a-----b", CMARK_OPT_SMART, "text \"a—–b\""},
                      Case{"a......", CMARK_OPT_SMART, "text \"a……\""},
                      Case{"a--b", 0, "text \"a--b\""}));

// A failed link must give its source back as one text node, as "[a](b c)" does: a bare destination
// can't hold a space, but one in angle brackets can. In "[[a](b)](c)" the inner link wins and the
// outer brackets become text, since links don't nest. A footnote reference prints as "<unknown>"
// because the library has no kind name for it.
INSTANTIATE_TEST_SUITE_P(
    Links, Inlines,
    ::testing::Values(
        Case{"[a](b)", 0, "link \"b\"(text \"a\")"},
        Case{"[a]( b )", 0, "link \"b\"(text \"a\")"},
        Case{"[a](<b c>)", 0, "link \"b c\"(text \"a\")"},
        Case{"[a](b c)", 0, "text \"[a](b c)\""},
        Case{"[a]()", 0, "link \"\"(text \"a\")"},
        Case{"[[a](b)](c)", 0, "text \"[\" | link \"b\"(text \"a\") | text \"](c)\""},
        Case{"![a](b)", 0, "image \"b\"(text \"a\")"},
        Case{"![^a]", 0, "text \"![^a]\""},
        Case{"^[text](key: value)", 0, "attribute \"key: value\"(text \"text\")"},
        Case{"^[text]", 0, "text \"^[text]\""},
        Case{"[^1]\n\n[^1]: x", CMARK_OPT_FOOTNOTES, "<unknown> \"1\""},
        Case{"[^]", CMARK_OPT_FOOTNOTES, "text \"[^]\""},
        // A failed attribute opener right after "[": the footnote label is read from the text itself.
        Case{"[^[x]]", CMARK_OPT_FOOTNOTES, "text \"[^[x]]\""},
        Case{"a [^[b] c] d", CMARK_OPT_FOOTNOTES, "text \"a [^[b] c] d\""},
        Case{"[a [b] c]\n\n[a [b] c]: /u", 0, "text \"[a [b] c]\""}));

// Balanced parentheses may nest 32 deep in a bare destination. One level more makes the whole link
// fail, and its source comes back unchanged as text.
TEST(Inlines, DeepParenthesesInADestination) {
  // The last ")" closes the link itself; the 32 pairs before it belong to the destination.
  std::string ok = "[a](b" + std::string(32, '(') + std::string(32, ')') + ")";
  EXPECT_EQ(inlines(ok), "link \"b" + std::string(32, '(') + std::string(32, ')') + "\"(text \"a\")");
  std::string deep = "[a](b" + std::string(33, '(') + std::string(33, ')') + ")";
  EXPECT_EQ(inlines(deep), "text \"" + deep + "\"");
}

// Labels match regardless of case and of the amount of inner whitespace, and the first definition
// of a label wins. Extra text after a title on the destination's line spoils the definition, but
// after a title on the next line only that line goes back to the paragraph. Link and attribute
// definitions don't stand in for each other: "^[text][lbl]" leaves "^[text]" as text and resolves
// "[lbl]" as a link.
INSTANTIATE_TEST_SUITE_P(
    References, Inlines,
    ::testing::Values(
        Case{"[foo]: /url\n[foo]", 0, "link \"/url\"(text \"foo\")"},
        Case{"[Foo  Bar]: /u\n[foo bar] [FOO BAR]", 0, "link \"/u\"(text \"foo bar\") | text \" \" | link \"/u\"(text \"FOO BAR\")"},
        Case{"[a]: /1\n[a]: /2\n[a]", 0, "link \"/1\"(text \"a\")"},
        Case{"[a][ref] [ref][] [ref]\n\n[ref]: /r", 0,
             "link \"/r\"(text \"a\") | text \" \" | link \"/r\"(text \"ref\") | text \" \" | link \"/r\"(text \"ref\")"},
        Case{"[foo]: /url\n\"t\" ok\n[foo]", 0, "text \"\"t\" ok\" | softbreak | link \"/url\"(text \"foo\")"},
        Case{"[foo]: /url 'title' extra\n[foo]", 0, "text \"[foo]: /url 'title' extra\" | softbreak | text \"[foo]\""},
        Case{"^[note]: class: x\n^[see][note]", 0, "attribute \"class: x\"(text \"see\")"},
        Case{"[lbl]: /l\n^[text][lbl]", 0, "text \"^[text]\" | link \"/l\"(text \"lbl\")"},
        Case{"[lbl]: /l\n^[text](a)[lbl]", 0, "attribute \"a\"(text \"text\") | link \"/l\"(text \"lbl\")"},
        Case{"^[note]:   ", 0, "text \"^[note]:\""},
        Case{"^[note]: class: x\n^[see][note]", CMARK_OPT_NO_REFERENCE_DEFINITIONS,
             "text \"^[note]: class: x\" | softbreak | text \"^[see][note]\""}));

// Pins the limit from both sides: 1001 bytes fail and 1000 resolve. With the long label the
// definition is refused too, so its line shows up as paragraph text.
TEST(Inlines, LabelsLongerThan1000BytesNeverResolve) {
  std::string label(1001, 'a');
  EXPECT_EQ(inlines("[" + label + "]: /u\n[" + label + "]"),
            "text \"[" + label + "]: /u\" | softbreak | text \"[" + label + "]\"");
  std::string fits(1000, 'a');
  EXPECT_EQ(inlines("[" + fits + "]: /u\n[" + fits + "]"), "link \"/u\"(text \"" + fits + "\")");
}

// The two spaces and the line feed would otherwise make a hard break; here they stay inside a
// single text node.
TEST(Inlines, WhitespaceModeKeepsSpacesAndLineEnds) {
  EXPECT_EQ(inlines("a  \nb", CMARK_OPT_PRESERVE_WHITESPACE), "text \"a  \nb\"");
}

// Columns count from 1 and leave out the backticks: the "x" of the first span stands in column 2,
// which is both its start and its end.
TEST(Inlines, CodeSpanPositionsCoverTheirContent) {
  Tree tree = parse("`x` and `a\nb`", CMARK_OPT_SOURCEPOS);
  cmark_node *code = tree->first_child->first_child;
  EXPECT_EQ(cmark_node_first_column(code), 2);
  EXPECT_EQ(cmark_node_last_column(code), 2);
  EXPECT_EQ(cmark_node_backticks(code), 1);
  // Steps over the text " and " between the two spans.
  cmark_node *second = code->next->next;
  EXPECT_EQ(cmark_node_first_line(second), 1);
  EXPECT_EQ(cmark_node_last_line(second), 2);
  EXPECT_EQ(cmark_node_last_column(second), 1);
}

}  // namespace

}  // namespace InlineParserTest
