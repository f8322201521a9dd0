// Tables with spans, bare autolinks, strikethrough, task lists and the tag filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "src/cmark/extensions/core_extensions.h"
#include "src/cmark/syntax_extension.h"
#include "tests/cmark/ParseHelpers.hpp"

namespace ExtensionsTest {
using namespace CmarkTest;

namespace {

// Turns on cells that span columns or rows. A case that leaves it out, such as the last Spans row,
// expects "||" to hold an ordinary empty cell.
constexpr int kSpans = CMARK_OPT_TABLE_SPANS;

// The header fixes the width at two columns: the third cell of the first body row is cut off, and
// the row holding only "4" is filled up with an empty cell.
TEST(Table, PadsAndCutsRowsToTheHeaderColumns) {
  Tree tree = parse("| a | b |\n| --- | :-: |\n| 1 | 2 | 3 |\n| 4 |\n", kSpans, gfm);
  EXPECT_EQ(dump(tree.get()),
            "document\n"
            "  table\n"
            "    table_header\n"
            "      table_cell\n        text \"a\"\n"
            "      table_cell\n        text \"b\"\n"
            "    table_row\n"
            "      table_cell\n        text \"1\"\n"
            "      table_cell\n        text \"2\"\n"
            "    table_row\n"
            "      table_cell\n        text \"4\"\n"
            "      table_cell\n");
  cmark_node *table = tree->first_child;
  // Asserted, because the alignments are indexed up to this count right below.
  ASSERT_EQ(cmark_table_get_columns(table), 2);
  EXPECT_EQ(cmark_table_get_alignments(table)[0], 0);
  EXPECT_EQ(cmark_table_get_alignments(table)[1], 'c');
  cmark_node *padded = table->last_child->last_child;
  // A cell added as padding carries no data of its own, yet the span getters must answer 1 for it
  // and not read through the null pointer.
  EXPECT_EQ(padded->as.opaque, nullptr);
  EXPECT_EQ(cmark_table_cell_get_colspan(padded), 1);
  EXPECT_EQ(cmark_table_cell_get_rowspan(padded), 1);
  // Asking for the span of a node that is not a cell, or of null, gives -1, which cannot be
  // mistaken for the 0 of a covered cell. For a node that is not a table the column count is 0 and
  // the alignments are null.
  EXPECT_EQ(cmark_table_cell_get_colspan(table), -1);
  EXPECT_EQ(cmark_table_cell_get_rowspan(nullptr), -1);
  EXPECT_EQ(cmark_table_get_columns(tree.get()), 0);
  EXPECT_EQ(cmark_table_get_alignments(tree.get()), nullptr);
}

// A colon on the left gives 'l', on the right 'r', on both sides 'c', and none leaves 0. The
// delimiter row needs no outer pipes for this.
TEST(Table, AlignmentsFromColons) {
  Tree tree = parse("a|b|c|d\n:--|--:|:-:|---\n", kSpans, gfm);
  const uint8_t *al = cmark_table_get_alignments(tree->first_child);
  ASSERT_NE(al, nullptr);
  EXPECT_EQ(al[0], 'l');
  EXPECT_EQ(al[1], 'r');
  EXPECT_EQ(al[2], 'c');
  EXPECT_EQ(al[3], 0);
}

// Separate from InlineCase further down: these rows compare the dump of the whole document, and
// the extension set is fixed to gfm in the test body.
struct ShapeCase {
  const char *markdown;
  int options;
  const char *expected;
};

class TableShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TableShape, Parses) {
  const ShapeCase &c = GetParam();
  EXPECT_EQ(dump(parse(c.markdown, c.options, gfm).get()), c.expected) << c.markdown;
}

// With the one-column option a table of one column needs a pipe in its header or its delimiter
// row; either is enough, also behind a block quote's prefix. Without the option "--" alone makes a
// table, but only while setext headings are off, since otherwise the heading rule takes the line
// first.
INSTANTIATE_TEST_SUITE_P(
    OneColumnRule, TableShape,
    ::testing::Values(
        ShapeCase{"x\n--\n", kSpans | CMARK_OPT_NO_SETEXT_HEADINGS | CMARK_OPT_TABLE_ONE_COLUMN_PIPE,
                  "document\n  paragraph\n    text \"x\"\n    softbreak\n    text \"--\"\n"},
        ShapeCase{"x\n--\n", kSpans | CMARK_OPT_NO_SETEXT_HEADINGS,
                  "document\n  table\n    table_header\n      table_cell\n        text \"x\"\n"},
        ShapeCase{"x\n--\n", kSpans, "document\n  heading 2\n    text \"x\"\n"},
        ShapeCase{"|x\n|--\n", kSpans | CMARK_OPT_TABLE_ONE_COLUMN_PIPE,
                  "document\n  table\n    table_header\n      table_cell\n        text \"x\"\n"},
        ShapeCase{"x\n|--\n", kSpans | CMARK_OPT_TABLE_ONE_COLUMN_PIPE,
                  "document\n  table\n    table_header\n      table_cell\n        text \"x\"\n"},
        ShapeCase{"> x\n> |--\n", kSpans | CMARK_OPT_TABLE_ONE_COLUMN_PIPE,
                  "document\n  block_quote\n    table\n      table_header\n        table_cell\n          text \"x\"\n"}));

// Only the line directly above the delimiter row becomes the header, so "intro" stays a paragraph
// before the table. A delimiter row with a different number of columns makes no table at all. A
// blank line or the start of another block ends the table. A pipe after one or two backslashes
// does not split the cell, and both spellings show "a | b" once inlines are parsed.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, TableShape,
    ::testing::Values(
        ShapeCase{"intro\n| a |\n| - |\n", kSpans,
                  "document\n  paragraph\n    text \"intro\"\n  table\n    table_header\n      table_cell\n"
                  "        text \"a\"\n"},
        ShapeCase{"| a | b |\n| - |\n| c |\n", kSpans,
                  "document\n  paragraph\n    text \"| a | b |\"\n    softbreak\n    text \"| - |\"\n    softbreak\n"
                  "    text \"| c |\"\n"},
        ShapeCase{"| a |\n| - |\n| b |\n\n| c |\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell\n        text \"a\"\n    table_row\n"
                  "      table_cell\n        text \"b\"\n  paragraph\n    text \"| c |\"\n"},
        ShapeCase{"| a |\n| - |\n# h\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell\n        text \"a\"\n  heading 1\n"
                  "    text \"h\"\n"},
        ShapeCase{"| a \\| b |\n| - |\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell\n        text \"a | b\"\n"},
        ShapeCase{"| a \\\\| b |\n| - |\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell\n        text \"a | b\"\n"}));

// Looks at the cell's text before inline parsing. The source holds two backslashes before the
// pipe; one is removed when the row is split, and the one left makes the inline parser read the
// pipe as a literal character.
TEST(Table, EscapedPipeAfterABackslashStaysEscaped) {
  Tree tree = parse("| a \\\\| b |\n| - |\n", kSpans, gfm);
  cmark_node *cell = tree->first_child->first_child->first_child;
  EXPECT_STREQ(cmark_node_content_bytes(cell), "a \\| b");
}

// Spans are printed as columns x rows. A cell followed by pipes with nothing between them grows to
// the right: "a ||" becomes 2x1, "a |||" 3x1, and each covered place stays in the tree as a 0x1
// cell, so the number of cells per row does not change. A blank between the pipes makes an
// ordinary empty cell instead. A "||" at the start of a row has no cell to widen, but its first
// place is still 0x1.
INSTANTIATE_TEST_SUITE_P(
    Spans, TableShape,
    ::testing::Values(
        ShapeCase{"| x | y | z |\n|---|---|---|\n| a || b |\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell\n        text \"x\"\n      table_cell\n"
                  "        text \"y\"\n      table_cell\n        text \"z\"\n    table_row\n      table_cell span 2x1\n"
                  "        text \"a\"\n      table_cell span 0x1\n      table_cell\n        text \"b\"\n"},
        ShapeCase{"| w | x | y | z |\n|---|---|---|---|\n| a ||| b |\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell\n        text \"w\"\n      table_cell\n"
                  "        text \"x\"\n      table_cell\n        text \"y\"\n      table_cell\n        text \"z\"\n"
                  "    table_row\n      table_cell span 3x1\n        text \"a\"\n      table_cell span 0x1\n"
                  "      table_cell span 0x1\n      table_cell\n        text \"b\"\n"},
        ShapeCase{"| x | y |\n|---|---|\n|| b |\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell\n        text \"x\"\n      table_cell\n"
                  "        text \"y\"\n    table_row\n      table_cell span 0x1\n      table_cell\n        text \"b\"\n"},
        ShapeCase{"| x | y |\n|---|---|\n| a | |\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell\n        text \"x\"\n      table_cell\n"
                  "        text \"y\"\n    table_row\n      table_cell\n        text \"a\"\n      table_cell\n"},
        ShapeCase{"| h |\n|---|\n| ^ |\n| ^ |\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell span 1x3\n        text \"h\"\n    table_row\n"
                  "      table_cell span 1x0\n    table_row\n      table_cell span 1x0\n"},
        ShapeCase{"| h |\n|---|\n| \" |\n| ^ |\n", kSpans | CMARK_OPT_TABLE_DITTO_QUOTE,
                  "document\n  table\n    table_header\n      table_cell span 1x2\n        text \"h\"\n    table_row\n"
                  "      table_cell span 1x0\n    table_row\n      table_cell\n        text \"^\"\n"},
        ShapeCase{"| h |\n|---|\n| ^^ |\n| ^ x |\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell\n        text \"h\"\n    table_row\n"
                  "      table_cell\n        text \"^^\"\n    table_row\n      table_cell\n        text \"^ x\"\n"},
        ShapeCase{"| ^ |\n|---|\n", kSpans,
                  "document\n  table\n    table_header\n      table_cell span 1x0\n        text \"^\"\n"},
        ShapeCase{"| x | y | z |\n|---|---|---|\n| a || b |\n", 0,
                  "document\n  table\n    table_header\n      table_cell\n        text \"x\"\n      table_cell\n"
                  "        text \"y\"\n      table_cell\n        text \"z\"\n    table_row\n      table_cell\n"
                  "        text \"a\"\n      table_cell\n      table_cell\n        text \"b\"\n"}));

// The raw text of each cell, row by row: cells borrow their text from one copy of the row, so each must end
// at its own NUL and an unescaped "\|" must not reach its neighbours. Rows run past the splitter's 16- and
// 64-byte steps, with multi-byte characters across them.
struct CellTextCase {
  std::string markdown;
  // One list per row with the header first. An empty list means that the row must exist but its
  // texts are not compared.
  std::vector<std::vector<std::string>> rows;
  // Whether a paragraph must directly follow the table, as it does when the last line is refused
  // as a row.
  bool paragraph_after;
};

TEST(Table, CellTextsOfLongAndEscapedRows) {
  // Forty columns make rows with many short cells, "|0|1|2" and so on, so that many pipes fall
  // close together.
  std::string many_header, many_rule, many_row;
  std::vector<std::string> many_cells;
  for (int i = 0; i < 40; i++) {
    many_header += "|h" + std::to_string(i);
    many_rule += "|-";
    many_row += "|" + std::to_string(i);
    many_cells.push_back(std::to_string(i));
  }
  // Forty characters of two bytes each, so this cell alone takes 80 bytes.
  std::string e40;
  for (int i = 0; i < 40; i++)
    e40 += "\xC3\xA9";
  // The 70 bytes carry a cell past offset 64. With 60 bytes after the leading "| " the separating
  // pipe lands at offset 63 and the escaped one at 67, one on each side of the 64-byte step.
  const std::string x70(70, 'x'), p60(60, 'p');
  // The row with the byte 0xFF is expected to stay out of the table and become a paragraph. In the
  // row of forty, the header's list is left empty, so only the body row is compared.
  const std::vector<CellTextCase> cases = {
      {"| a\\|b | c\\|d |\n|---|---|\n| \\|x | y\\| |\n", {{"a|b", "c|d"}, {"|x", "y|"}}, false},
      {"| a | b |\n|---|---|\n| " + x70 + " | yyy |\n| " + p60 + " | q\\|r |\n",
       {{"a", "b"}, {x70, "yyy"}, {p60, "q|r"}},
       false},
      {"| a | b |\n|---|---|\n| " + e40 + " | \xC3\xBC |\n", {{"a", "b"}, {e40, "\xC3\xBC"}}, false},
      {many_header + "|\n" + many_rule + "|\n" + many_row + "|\n", {{}, many_cells}, false},
      {"| a | b |\n|---|---|\n| x\xFF | y |\n", {{"a", "b"}}, true},
      {"|a|\n|-|\n|b|\n", {{"a"}, {"b"}}, false},
      {"| | |\n|---|---|\n| a | b |\n|  |   |\n", {{"", ""}, {"a", "b"}, {"", ""}}, false},
  };
  for (const CellTextCase &c : cases) {
    Tree tree = parse(c.markdown, kSpans, gfm);
    cmark_node *table = tree->first_child;
    // Asserted, because the walk below takes the children for rows and their children for cells.
    ASSERT_EQ(cmark_node_kind(table), CMARK_NODE_TABLE) << c.markdown;
    size_t r = 0;
    for (cmark_node *row = table->first_child; row; row = row->next, r++) {
      // Guards the index into the expected rows when the parser yields more rows than listed; the
      // check after the loop catches too few.
      ASSERT_LT(r, c.rows.size()) << c.markdown;
      if (c.rows[r].empty())
        continue;
      std::vector<std::string> texts;
      // Each string is built up to the first NUL, so a cell that lacked its own end would show up
      // with its neighbour's text attached.
      for (cmark_node *cell = row->first_child; cell; cell = cell->next)
        texts.emplace_back(cmark_node_content_bytes(cell));
      EXPECT_EQ(texts, c.rows[r]) << c.markdown << " row " << r;
    }
    EXPECT_EQ(r, c.rows.size()) << c.markdown;
    EXPECT_EQ(table->next != nullptr && cmark_node_kind(table->next) == CMARK_NODE_PARAGRAPH, c.paragraph_after)
        << c.markdown;
  }
}

// The two inputs differ by one column and are otherwise well formed, so the limit alone decides.
// One cell above it the lines are not cut to fit: the whole block stays a paragraph.
TEST(Table, RowsHoldAtMost65534Cells) {
  for (int cells : {65534, 65535}) {
    std::string header, rule;
    // Header and delimiter row grow together, so their column counts match, and the closing pipe
    // is added once at the parse.
    for (int i = 0; i < cells; i++) {
      header += "|a";
      rule += "|-";
    }
    Tree tree = parse(header + "|\n" + rule + "|\n", kSpans, gfm);
    cmark_node *block = tree->first_child;
    if (cells == 65534) {
      ASSERT_EQ(cmark_node_kind(block), CMARK_NODE_TABLE);
      EXPECT_EQ(cmark_table_get_columns(block), 65534);
    } else {
      EXPECT_EQ(cmark_node_kind(block), CMARK_NODE_PARAGRAPH);
    }
  }
}

TEST(Table, HeaderFailureMarksTheParagraph) {
  // The column counts differ: the paragraph stays one and later delimiter rows are not retried.
  Tree tree = parse("| a | b |\n| - |\n| - | - |\n", kSpans, gfm);
  EXPECT_EQ(cmark_node_kind(tree->first_child), CMARK_NODE_PARAGRAPH);
  // No sibling means that all three lines ended up in this one paragraph.
  EXPECT_EQ(tree->first_child->next, nullptr);
}

// Pins the numeric values of the node kinds, so code that stores or compares the numbers notices a
// change here.
TEST(Table, KindsAndPositions) {
  cmark_register_core_extensions();
  EXPECT_EQ(CMARK_NODE_TABLE, 0x800C);
  EXPECT_EQ(CMARK_NODE_TABLE_ROW, 0x800D);
  EXPECT_EQ(CMARK_NODE_TABLE_CELL, 0x800E);
  EXPECT_EQ(CMARK_NODE_STRIKETHROUGH, 0xC00F);
  Tree tree = parse("| ab | c |\n|---|---|\n| d | e |\n", kSpans, gfm);
  cmark_node *table = tree->first_child;
  EXPECT_EQ(cmark_node_first_line(table), 1);
  cmark_node *body_cell = table->last_child->first_child;
  EXPECT_EQ(cmark_node_first_line(body_cell), 3);
  // A cell starts right after its pipe, at column 2, and so includes the blank before its text;
  // the text node starts at column 3.
  EXPECT_EQ(cmark_node_first_column(body_cell), 2);
  cmark_node *text = body_cell->first_child;
  EXPECT_EQ(cmark_node_first_column(text), 3);
}

// The extension set belongs to the case because the same text can give different results under gfm
// and chat.
struct InlineCase {
  const char *markdown;
  int options;
  unsigned extensions;
  const char *expected;
};

// Compares only the inline level: siblings are separated by " | " and children stand in
// parentheses after their parent, so empty text nodes around a link are visible in the expected
// string.
class ExtensionInlines : public ::testing::TestWithParam<InlineCase> {};

TEST_P(ExtensionInlines, Parse) {
  const InlineCase &c = GetParam();
  EXPECT_EQ(inlines(c.markdown, c.options, c.extensions), c.expected) << c.markdown;
}

constexpr int kCjk = static_cast<int>(CMARK_OPT_CJK_AUTOLINK);

// Scheme letters taken back from the text before a link, and the text around an e-mail address, stay as
// (possibly empty) text nodes.
INSTANTIATE_TEST_SUITE_P(
    Autolink, ExtensionInlines,
    ::testing::Values(
        InlineCase{"www.example.com.", 0, gfm, "link \"http://www.example.com\"(text \"www.example.com\") | text \".\""},
        InlineCase{"www.example.com.", kCjk, chat,
                   "link \"https://www.example.com\"(text \"www.example.com\") | text \".\""},
        InlineCase{"见www.example.com。好", kCjk, chat, "text \"见www.example.com。好\""},
        InlineCase{"见 www.a.com。好", kCjk, chat,
                   "text \"见 \" | link \"https://www.a.com\"(text \"www.a.com\") | text \"。好\""},
        InlineCase{"see www.a.com。好", 0, gfm,
                   "text \"see \" | link \"http://www.a.com。好\"(text \"www.a.com。好\")"},
        InlineCase{"http://a.com/x：y", kCjk, chat,
                   "text \"\" | link \"http://a.com/x\"(text \"http://a.com/x\") | text \"：y\""},
        InlineCase{"http://a.com/x：y", 0, gfm, "text \"\" | link \"http://a.com/x：y\"(text \"http://a.com/x：y\")"},
        InlineCase{"http://a.com/x？", kCjk, chat,
                   "text \"\" | link \"http://a.com/x\"(text \"http://a.com/x\") | text \"？\""},
        InlineCase{"(http://a.com/b)", 0, gfm, "text \"(\" | link \"http://a.com/b\"(text \"http://a.com/b\") | text \")\""},
        InlineCase{"http://a.com/b(c)", 0, gfm, "text \"\" | link \"http://a.com/b(c)\"(text \"http://a.com/b(c)\")"},
        InlineCase{"http://a.com/b&amp;", 0, gfm, "text \"\" | link \"http://a.com/b\"(text \"http://a.com/b\") | text \"&\""},
        InlineCase{"xhttp://a.com", 0, gfm, "text \"xhttp://a.com\""},
        InlineCase{"HTTP://a.com", 0, gfm, "text \"\" | link \"HTTP://a.com\"(text \"HTTP://a.com\")"},
        InlineCase{"www.a_b.c_d.com", 0, gfm, "text \"www.a_b.c_d.com\""},
        InlineCase{"www.a.b.c.d.e.f.g.h.i.j.k_l", 0, gfm,
                   "link \"http://www.a.b.c.d.e.f.g.h.i.j.k_l\"(text \"www.a.b.c.d.e.f.g.h.i.j.k_l\")"},
        InlineCase{"mail a.b@c.d now", 0, gfm, "text \"mail \" | link \"mailto:a.b@c.d\"(text \"a.b@c.d\") | text \" now\""},
        InlineCase{"mailto:a@b.c", 0, gfm, "text \"\" | link \"mailto:a@b.c\"(text \"mailto:a@b.c\") | text \"\""},
        InlineCase{"xmpp:a@b.c/r", 0, gfm, "text \"\" | link \"xmpp:a@b.c/r\"(text \"xmpp:a@b.c/r\") | text \"\""},
        InlineCase{"a@b", 0, gfm, "text \"a@b\""},
        InlineCase{"a@b.c1", 0, gfm, "text \"a@b.c1\""},
        InlineCase{"a@@b.c", 0, gfm, "text \"a@@b.c\""},
        // Each address counts its own periods and takes its own prefix, whatever an address before it had.
        InlineCase{"a@b.com or x@y", kChatOptions, chat,
                   "text \"\" | link \"mailto:a@b.com\"(text \"a@b.com\") | text \" or x@y\""},
        InlineCase{"mailto:a@b.com or d@e.f", kChatOptions, chat,
                   "text \"\" | link \"mailto:a@b.com\"(text \"mailto:a@b.com\") | text \" or \" | "
                   "link \"mailto:d@e.f\"(text \"d@e.f\") | text \"\""},
        InlineCase{"xmpp:a@b.c/r d@e.f/g", 0, gfm,
                   "text \"\" | link \"xmpp:a@b.c/r\"(text \"xmpp:a@b.c/r\") | text \" \" | "
                   "link \"mailto:d@e.f\"(text \"d@e.f\") | text \"/g\""},
        InlineCase{"x@y a@b.c", 0, gfm, "text \"x@y \" | link \"mailto:a@b.c\"(text \"a@b.c\") | text \"\""},
        // With footnotes the pass runs over the finished tree, after the unknown reference became text.
        InlineCase{"mail a.b@c.d [^x]", CMARK_OPT_FOOTNOTES, gfm,
                   "text \"mail \" | link \"mailto:a.b@c.d\"(text \"a.b@c.d\") | text \" [^x]\""},
        // The at sign may come from a character reference only.
        InlineCase{"a&#64;b.cd", 0, gfm, "text \"\" | link \"mailto:a@b.cd\"(text \"a@b.cd\") | text \"\""},
        // "www." inside a word is no address; after a blank it is.
        InlineCase{"awww.a.com www.b.com", 0, gfm,
                   "text \"awww.a.com \" | link \"http://www.b.com\"(text \"www.b.com\")"},
        // Nor inside image text or a bracket still open; once the bracket is closed, it is again.
        InlineCase{"![see www.a.com](x)", 0, gfm, "image \"x\"(text \"see www.a.com\")"},
        InlineCase{"[a www.c.com", 0, gfm, "text \"[a www.c.com\""},
        InlineCase{"[a] www.c.com", 0, gfm, "text \"[a] \" | link \"http://www.c.com\"(text \"www.c.com\")"},
        InlineCase{"[see www.a.com](x) `www.b.com` <span a=\"www.c.com\">", 0, gfm,
                   "link \"x\"(text \"see www.a.com\") | text \" \" | code \"www.b.com\" | text \" \" | "
                   "html_inline \"<span a=\"www.c.com\">\""}));

// One or two tildes strike through, but opener and closer must have the same length, so "~a~~"
// stays text, and so do three tildes or runs with blanks on both sides. The double-tilde option
// refuses the single form. The "x" before "~~~a~~~" is needed because three tildes at the start of
// a line would open a fenced block. The last row shows that the chat set leaves the syntax alone.
INSTANTIATE_TEST_SUITE_P(
    Strikethrough, ExtensionInlines,
    ::testing::Values(InlineCase{"~~a~~", 0, gfm, "strikethrough(text \"a\")"},
                      InlineCase{"~a~", 0, gfm, "strikethrough(text \"a\")"},
                      InlineCase{"~a~", CMARK_OPT_STRIKETHROUGH_DOUBLE_TILDE, gfm, "text \"~a~\""},
                      InlineCase{"x ~~~a~~~", 0, gfm, "text \"x ~~~a~~~\""},
                      InlineCase{"~a~~", 0, gfm, "text \"~a~~\""},
                      InlineCase{"a ~~ b ~~ c", 0, gfm, "text \"a ~~ b ~~ c\""},
                      InlineCase{"*x ~~a~~ y*", 0, gfm, "emph *(text \"x \" | strikethrough(text \"a\") | text \" y\")"},
                      InlineCase{"~~a~~", kChatOptions, chat, "text \"~~a~~\""}));

// The quick test for an address in a block's text looks at words, overlapping loads and steps of two loads: an
// address found at every place in paragraphs and table cells of every length around those sizes, and none
// where the at sign is missing. A character reference counts only when it may decode to an at sign.
TEST(Autolink, AddressFoundAtEveryPlaceOfShortAndLongBlocks) {
  // Visits the tree in document order without recursion: down to the first child, otherwise on to
  // the next sibling. It has to be given the document node, since it stops only when there is no
  // parent and no sibling left.
  auto countLinks = [](cmark_node *root) {
    int links = 0;
    for (cmark_node *cur = root; cur;) {
      links += cmark_node_kind(cur) == CMARK_NODE_LINK;
      if (cur->first_child) {
        cur = cur->first_child;
        continue;
      }
      // Climbs until some ancestor has a sibling to go on with; running out of parents ends the
      // walk.
      while (cur && !cur->next)
        cur = cur->parent;
      cur = cur ? cur->next : nullptr;
    }
    return links;
  };
  const std::string address = "a@b.co";
  for (size_t length = address.size(); length <= 100; length++) {
    // The address is six bytes long, so length 6 has one place for it and length 100 has 95. Over
    // all lengths that makes 4560 placements, each parsed as a paragraph, as a table cell and
    // without its at sign.
    for (size_t at = 0; at + address.size() <= length; at++) {
      std::string text(length, 'x');
      // The blanks replace filler on either side, so the address does not merge with the "x" run
      // and the total length stays as the loop set it. At the very start or end there is no
      // neighbour to replace.
      if (at > 0)
        text[at - 1] = ' ';
      if (at + address.size() < length)
        text[at + address.size()] = ' ';
      text.replace(at, address.size(), address);
      std::string plain = text;
      // Swapping the at sign for a period keeps length and layout the same, so a link found here
      // could not come from a real address.
      std::replace(plain.begin(), plain.end(), '@', '.');
      Tree para = parse(text + "\n", 0, gfm);
      EXPECT_EQ(countLinks(para.get()), 1) << '"' << text << '"';
      Tree cell = parse("| " + text + " |\n|-|\n", 0, gfm);
      EXPECT_EQ(countLinks(cell.get()), 1) << "cell \"" << text << '"';
      Tree none = parse(plain + "\n", 0, gfm);
      EXPECT_EQ(countLinks(none.get()), 0) << '"' << plain << '"';
    }
  }
  // The lengths put the reference at different offsets, from the front of the block to beyond 70
  // bytes.
  for (size_t length : {0, 5, 17, 40, 70}) {
    const std::string pad(length, 'x');
    // The decimal, hexadecimal and named spellings all decode to an at sign, so the address exists
    // only after decoding.
    for (const char *reference : {"&#64;", "&#x40;", "&commat;"}) {
      std::string text = pad + " a" + reference + "b.co " + pad;
      EXPECT_EQ(countLinks(parse(text + "\n", 0, gfm).get()), 1) << '"' << text << '"';
    }
    // These references decode to "&" and "<", so the text must stay without a link although it
    // contains ampersands.
    std::string text = pad + " a&amp;b.co&lt;" + pad;
    EXPECT_EQ(countLinks(parse(text + "\n", 0, gfm).get()), 0) << '"' << text << '"';
  }
}

// A bare address's link spans its own bytes: from the "w" or the first scheme letter to its last byte, as
// columns of the line, also on a later line of an indented block.
TEST(Autolink, LinksSpanTheirAddressInTheLine) {
  Tree tree = parse("- a\n  see www.x.com or http://y.org/z\n", kChatOptions, chat);
  std::string all = positions(tree.get());
  std::vector<std::string> links;
  // Cuts each entry out up to its line end. For a last line without one, the oversized length is
  // clamped by substr to the end of the string.
  for (size_t at = all.find("link "); at != std::string::npos; at = all.find("link ", at + 1))
    links.push_back(all.substr(at, all.find('\n', at) - at));
  EXPECT_EQ(links, (std::vector<std::string>{"link 2:7-2:15", "link 2:20-2:33"})) << all;
}

// A box turns its item into a task only when a blank follows the bracket, so "[x]b" stays an
// ordinary item with its text. An upper-case X counts as checked and prints like the lower-case
// one. In the list inside the block quote the box is expected to stay text.
TEST(Tasklist, ItemsAndTheirBoxes) {
  EXPECT_EQ(dump(parse("- [x] a\n- [ ] b\n- [X] c\n- [x]b\n> - [x] q\n", 0, gfm).get()),
            "document\n"
            "  list bullet tight\n"
            "    tasklist [x]\n      paragraph\n        text \"a\"\n"
            "    tasklist [ ]\n      paragraph\n        text \"b\"\n"
            "    tasklist [x]\n      paragraph\n        text \"c\"\n"
            "    item\n      paragraph\n        text \"[x]b\"\n"
            "  block_quote\n    list bullet tight\n      item\n        paragraph\n          text \"[x] q\"\n");
  // Only the box at the start decides; the "[x]" later in the text must not mark the item as
  // checked.
  Tree tree = parse("- [ ] a [x] b\n", 0, gfm);
  cmark_node *item = tree->first_child->first_child;
  EXPECT_FALSE(cmark_tasklist_item_is_checked(item));
  EXPECT_STREQ(cmark_node_kind_name(item), "tasklist");
  Tree plain = parse("- a\n", 0, gfm);
  // An ordinary item and a null pointer both answer false, so a caller cannot tell them from an
  // unchecked task by this call alone; the kind name does that.
  EXPECT_FALSE(cmark_tasklist_item_is_checked(plain->first_child->first_child));
  EXPECT_FALSE(cmark_tasklist_item_is_checked(nullptr));
}

TEST(TagFilter, MatchesDisallowedTagsOnly) {
  // Registration has to come before the lookup by name, and the lookup before the lambda, which
  // uses the pointer without testing it.
  cmark_register_core_extensions();
  cmark_syntax_extension *ext = cmark_find_extension("tagfilter");
  ASSERT_NE(ext, nullptr);
  // Returns the filter's own answer, 0 for a tag to be held back and 1 for one that may pass. The
  // length excludes the terminating NUL.
  auto allowed = [&](const char *tag) {
    return ext->html_filter_func(ext, reinterpret_cast<const unsigned char *>(tag), std::strlen(tag));
  };
  // Names match without regard to case, in closing tags as well, and the name must be followed by
  // a blank, "/" or ">". So "<scripts>" passes because the name goes on, and "<title" passes
  // because nothing follows it.
  EXPECT_EQ(allowed("<SCRIPT>"), 0);
  EXPECT_EQ(allowed("</style >"), 0);
  EXPECT_EQ(allowed("<textarea/>"), 0);
  EXPECT_EQ(allowed("<scripts>"), 1);
  EXPECT_EQ(allowed("<title"), 1);
  EXPECT_EQ(allowed("<b>"), 1);
}

}  // namespace

}  // namespace ExtensionsTest
