/*
 * Parses short Markdown table sources and checks the typed tables that come out: cell spans,
 * column alignments and source ranges. Each test passes its text through
 * CommonMarkConverter::parse, collects the tables with tablesIn and then reads them by value.
 * Results are compared as shape text, as "line:column-line:column" range text, or through single
 * accessors.
 */
#include "ParseFixtures.hpp"

#include <gtest/gtest.h>

namespace TableConversionTests {
using namespace ParseFixtures;

namespace {
// Copies the tables out of the tree. One test passes a temporary Document and reads the tables
// after it is gone, so a Table must stay usable without the Document it came from.
std::vector<Table> tablesIn(const Document& document) {
    std::vector<Table> tables;
    for (const auto& node : nodesOfKind(document, RawMarkupKind::table)) tables.push_back(*node->as<Table>());
    return tables;
}
}  // namespace

TEST(TableConversion, HeadBodyAlignmentsAndBodyRange) {
    auto document = CommonMarkConverter::parse("| a | b |\n|:--|--:|\n| 1 | 2 |\n");
    auto tables = tablesIn(document);
    // ASSERT rather than EXPECT, because reading tables[0] from an empty vector would be
    // undefined.
    ASSERT_EQ(tables.size(), 1u);
    const auto& table = tables[0];
    EXPECT_EQ(shape(table),
              "table(columnAlignments: [left, right])[tableHead[tableCell(colspan: 1, rowspan: 1)[text(\"a\")], "
              "tableCell(colspan: 1, rowspan: 1)[text(\"b\")]], tableBody[tableRow[tableCell(colspan: 1, "
              "rowspan: 1)[text(\"1\")], tableCell(colspan: 1, rowspan: 1)[text(\"2\")]]]]");
    EXPECT_EQ(rangeText(table.range()), "1:1-3:10");
    EXPECT_EQ(rangeText(table.head().range()), "1:1-1:10");
    EXPECT_EQ(rangeText(table.body().range()), "3:1-3:10");
}

TEST(TableConversion, AlignmentBytes) {
    struct Case {
        const char* delimiterRow;
        const char* alignments;
    } cases[] = {
        {"|---|---|", "[nil, nil]"},
        {"|:-:|:--|", "[center, left]"},
        {"|--:|:-:|", "[right, center]"},
    };
    for (const auto& c : cases) {
        auto document = CommonMarkConverter::parse(std::string("| a | b |\n") + c.delimiterRow + "\n");
        auto tables = tablesIn(document);
        ASSERT_EQ(tables.size(), 1u) << c.delimiterRow;
        // rawData() describes the node alone, so cells do not show up in this text.
        EXPECT_EQ(tables[0].rawData().description(), std::string("table(columnAlignments: ") + c.alignments + ")");
    }
}

TEST(TableConversion, HeaderOnlyTableHasAnEmptyBodyWithoutRange) {
    auto tables = tablesIn(CommonMarkConverter::parse("| a |\n|---|\n"));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].body().childCount(), 0);
    // With no rows there is nothing to take a range from, so the optional stays empty.
    EXPECT_FALSE(tables[0].body().range());
    EXPECT_EQ(tables[0].head().childCount(), 1);
}

TEST(TableConversion, EachTableKeepsItsOwnBodyRange) {
    auto document = CommonMarkConverter::parse("| a |\n|---|\n| 1 |\n| 2 |\n\nx\n\n| b |\n|---|\n| 3 |\n");
    auto tables = tablesIn(document);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(rangeText(tables[0].body().range()), "3:1-4:6");
    EXPECT_EQ(rangeText(tables[1].body().range()), "10:1-10:6");
    EXPECT_EQ(tables[0].body().childCount(), 2);
}

TEST(TableConversion, TableInsideABlockQuoteCountsLinesOfTheWholeText) {
    auto document = CommonMarkConverter::parse("intro\n\n> | a |\n> |---|\n> | 1 |\n");
    auto tables = tablesIn(document);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].range()->start().line, 3);
    EXPECT_EQ(tables[0].body().range()->start().line, 5);
    EXPECT_EQ(tables[0].body().range()->end().line, 5);
}

TEST(TableConversion, SpansAndShortRows) {
    auto document = CommonMarkConverter::parse("| h | i | j |\n|---|---|---|\n| a || b |\n| ^ | c |\n");
    auto tables = tablesIn(document);
    ASSERT_EQ(tables.size(), 1u);
    auto body = tables[0].body();
    auto cellSpans = [](const Markup& row) {
        std::string spans;
        for (auto cell : row.children()) {
            const auto& data = *cell->rawData().getIf<RawMarkupData::tableCell>();
            spans += std::to_string(data.colspan) + "x" + std::to_string(data.rowspan) + " ";
        }
        return spans;
    };
    ASSERT_EQ(body.childCount(), 2);
    // Printed as colspan x rowspan. The empty cell in "||" gives "a" its second column and stays
    // in the row with colspan 0; the "^" below gives "a" its second row and stays with rowspan 0.
    // Covered cells are kept, so both rows have three children.
    EXPECT_EQ(cellSpans(*body.childAt(0)), "2x2 0x1 1x1 ");
    // The ditto cell joins the cell above; the short row is padded with a plain cell.
    EXPECT_EQ(cellSpans(*body.childAt(1)), "1x0 1x1 1x1 ");
    EXPECT_EQ(body.childAt(1)->childAt(0)->childCount(), 0);
    EXPECT_EQ(tables[0].columnAlignments().size(), 3u);
}

TEST(TableConversion, OneColumnTablesNeedALeadingPipeInChat) {
    EXPECT_EQ(tablesIn(CommonMarkConverter::parse("a\n---|\n")).size(), 1u);
    // The source that just gave a table under the default options gives none with this flag. The
    // next one starts both lines with a pipe and is a table again.
    EXPECT_EQ(tablesIn(CommonMarkConverter::parse("a\n---|\n", std::nullopt, ParseOptions::vantorel)).size(), 0u);
    EXPECT_EQ(tablesIn(CommonMarkConverter::parse("|a\n|---|\n", std::nullopt, ParseOptions::vantorel)).size(), 1u);
}

}  // namespace TableConversionTests
