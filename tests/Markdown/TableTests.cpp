/*
 * Builds tables from constructors and from hand-made raw nodes, then checks alignment padding,
 * spans, identifiers and edits. Nodes act as values: a write changes the variable it is called on
 * and gives it a place in a new tree, while documents and tables read earlier keep their content.
 * An edit to a head reaches its table either through parent() of the edited head or by handing it
 * to setHead, and the two ways differ in how alignments are padded.
 */
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

namespace TableTests {
using namespace TreeFixtures;

namespace {
using Alignments = Table::ColumnAlignments;
constexpr auto left = Table::ColumnAlignment::left;
constexpr auto center = Table::ColumnAlignment::center;

// Cell texts are "c0", "c1" and so on, so a test can tell from the text where a cell stood before
// an edit.
Table::Row rowOf(int cells) {
    std::vector<Table::Cell> list;
    for (int i = 0; i < cells; ++i) list.emplace_back(Text("c" + std::to_string(i)));
    return Table::Row(list);
}

Table::Head headOf(int cells) {
    return Table::Head(rowOf(cells).cells());
}

// A parsed 2-column table: head "a | b", one row "1 | 2", alignments [left, center].
Document parsedTableDocument() {
    // Each cell is one character wide and shares its range with its text. In "a | b" the second
    // letter is at column 5, and the whole row ends at column 6, one past it.
    auto cell = [](std::string s, int line, int column) {
        return raw(RawMarkupData::tableCell{1, 1}, range(line, column, line, column + 1),
                   {text(s, range(line, column, line, column + 1))});
    };
    auto head = raw(RawMarkupData::tableHead{}, range(1, 1, 1, 6), {cell("a", 1, 1), cell("b", 1, 5)});
    auto row = raw(RawMarkupData::tableRow{}, range(3, 1, 3, 6), {cell("1", 3, 1), cell("2", 3, 5)});
    auto body = raw(RawMarkupData::tableBody{}, range(3, 1, 3, 6), {row});
    auto table = raw(RawMarkupData::table{{left, center}}, range(1, 1, 3, 6), {head, body});
    return document({table}, range(1, 1, 3, 6));
}
}  // namespace

TEST(Tables, AlignmentListIsPaddedToTheColumnCount) {
    struct Case {
        std::optional<Alignments> given;
        int headCells;
        // Cell count of each body row; an empty list means a body without rows.
        std::vector<int> rows;
        Alignments expected;
    };
    // The column count is that of the widest row, head included. In the fourth case the head has 2
    // cells and the rows 2 and 4, so an empty list grows to four nullopt entries.
    const Case cases[] = {
        {std::nullopt, 3, {}, {std::nullopt, std::nullopt, std::nullopt}},
        {Alignments{left}, 2, {}, {left, std::nullopt}},
        {Alignments{left, center, left}, 1, {1}, {left, center, left}},  // never shortened
        {Alignments{}, 2, {2, 4}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {Alignments{center}, 0, {}, {center}},
    };
    for (const auto& c : cases) {
        std::vector<Table::Row> rows;
        for (int cells : c.rows) rows.push_back(rowOf(cells));
        Table table(c.given, headOf(c.headCells), Table::Body(rows));
        EXPECT_EQ(table.columnAlignments(), c.expected);
        EXPECT_EQ(table.childCount(), 2);
        // Only parsed nodes carry a source range; a table put together from parts has none.
        EXPECT_FALSE(table.range());
    }
    Table threeColumns(std::nullopt, headOf(3), Table::Body());
    EXPECT_EQ(threeColumns.maxColumnCount(), 3);
    EXPECT_FALSE(threeColumns.isEmpty());
    // Alignments alone do not make columns: without cells the table is empty and has a column
    // count of 0, yet it keeps the list it was given.
    Table empty(Alignments{left}, Table::Head(), Table::Body());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.maxColumnCount(), 0);
    EXPECT_EQ(empty.columnAlignments(), Alignments{left});

    // The setter pads as the constructor does, so an empty argument comes back as three nullopt
    // entries.
    threeColumns.setColumnAlignments({});
    EXPECT_EQ(threeColumns.columnAlignments(), (Alignments{std::nullopt, std::nullopt, std::nullopt}));
}

TEST(Tables, ChildIdentifiersFollowSubtreeCounts) {
    Table table(std::nullopt, headOf(2), Table::Body(rowOf(2), rowOf(1)));
    auto head = table.head();
    auto body = table.body();
    EXPECT_EQ(head.identifier().childId, 1);
    // Identifiers number the nodes in pre-order and subtreeCount includes the node itself. The
    // head counts 1 + 2 cells + 2 texts = 5, so the body gets 1 + 5 = 6; its first row is 7, and
    // the second is 6 + 1 + 5 = 12.
    EXPECT_EQ(body.identifier().childId, 1 + head.subtreeCount());
    EXPECT_EQ(body.rows().size(), 2u);
    EXPECT_EQ(body.rows()[1].identifier().childId,
              body.identifier().childId + 1 + body.rows()[0].subtreeCount());
    EXPECT_EQ(head.cells()[1].plainText(), "c1");
    EXPECT_EQ(head.identifier().rootId, table.identifier().rootId);
}

TEST(Tables, CellSpans) {
    Table::Cell plain(Text("x"));
    EXPECT_EQ(plain.colspan(), 1u);
    EXPECT_EQ(plain.rowspan(), 1u);
    Table::Cell filler(0, 1, std::vector<Text>{});
    EXPECT_EQ(filler.colspan(), 0u);
    // With true as the last argument the new cell takes its range from its children. Here it has
    // none, so there is no range; the cell built below gets the range of the parsed text "b".
    EXPECT_FALSE(Table::Cell(2, 3, std::vector<Text>{}, true).range());

    auto doc = parsedTableDocument();
    auto parsedCells = childrenOf(*doc.childThrough({0, 0, 1}));
    EXPECT_EQ(Table::Cell(1, 1, parsedCells, true).range(), range(1, 5, 1, 6));

    // The path goes through table, body and first row to the second cell, "2".
    auto cell = as<Table::Cell>(doc.childThrough({0, 1, 0, 1}));
    // The write keeps the rowspan, the children and the position in the row, but drops the range
    // and moves the cell into a tree with another root. The last check reads the document again
    // and still finds colspan 1.
    cell.setColspan(2);
    EXPECT_EQ(cell.colspan(), 2u);
    EXPECT_EQ(cell.rowspan(), 1u);
    EXPECT_EQ(cell.indexInParent(), 1);
    EXPECT_EQ(cell.childCount(), 1);
    EXPECT_EQ(cell.plainText(), "2");
    EXPECT_FALSE(cell.range());
    EXPECT_NE(cell.identifier().rootId, doc.identifier().rootId);
    EXPECT_EQ(as<Table::Cell>(doc.childThrough({0, 1, 0, 1})).colspan(), 1u);
}

TEST(Tables, ReplacingRowsAndCells) {
    auto doc = parsedTableDocument();
    auto body = as<Table>(doc.childAt(0)).body();
    Table::Body emptyBody;
    emptyBody.appendRow(rowOf(1));
    EXPECT_EQ(emptyBody.childCount(), 1);

    body.appendRow(rowOf(2));
    EXPECT_EQ(body.childCount(), 2);
    EXPECT_EQ(body.range(), range(3, 1, 3, 6));  // the body keeps its own range

    auto row = rowOf(3);
    // The two numbers are the start and the end of a half-open range, so 1, 1 removes nothing and
    // inserts before index 1: c0, new, c1, c2.
    row.replaceCellsInRange(1, 1, {Table::Cell(Text("new"))});
    ASSERT_EQ(row.childCount(), 4);
    EXPECT_EQ(row.cells()[1].plainText(), "new");
    EXPECT_EQ(row.cells()[2].plainText(), "c1");
    row.setCells({});
    EXPECT_EQ(row.childCount(), 0);
}

TEST(Tables, WritesThroughTheTablePadButWritesBelowDoNot) {
    Table table(Alignments{left, center}, headOf(2), Table::Body(rowOf(2)));

    auto head = table.head();
    head.appendCell(Table::Cell(Text("extra")));
    // Appending to the head rebuilds its ancestors around it but skips the table's padding, which
    // leaves three columns with two alignments.
    auto rebuiltTable = as<Table>(head.parent());
    EXPECT_EQ(rebuiltTable.maxColumnCount(), 3);
    EXPECT_EQ(rebuiltTable.columnAlignments(), (Alignments{left, center}));  // one short

    auto writable = table;
    auto changedHead = writable.head();
    changedHead.appendCell(Table::Cell(Text("extra")));
    // setHead goes through the table itself, so the missing third alignment is filled with
    // nullopt. The write is made on a copy, which lets the original be checked for changes
    // afterwards.
    writable.setHead(changedHead);
    EXPECT_EQ(writable.columnAlignments(), (Alignments{left, center, std::nullopt}));
    EXPECT_EQ(table.columnAlignments(), (Alignments{left, center}));
    EXPECT_EQ(table.maxColumnCount(), 2);
}

TEST(Tables, AHeadGivenToANewTableBelongsToIt) {
    auto doc = parsedTableDocument();
    auto first = as<Table>(doc.childAt(0));
    Table second(std::nullopt, first.head(), Table::Body());
    EXPECT_EQ(second.head().identifier().rootId, second.identifier().rootId);
    // The raw node is shared by both tables, not copied. Only the identity around it differs: each
    // head reports the root of the tree it was read from.
    EXPECT_EQ(second.head().raw().markup.get(), first.head().raw().markup.get());
    EXPECT_EQ(first.head().identifier().rootId, doc.identifier().rootId);
    EXPECT_EQ(first.head().range(), range(1, 1, 1, 6));
}

TEST(TablesDeathTest, RowLikeNodesTakeOnlyCells) {
    // A list of MarkupPtr can hold nodes of any kind, so the compiler cannot reject a wrong child
    // and the constructor has to check at run time. EXPECT_DEATH runs the statement in a child
    // process, so the test itself goes on.
    std::vector<MarkupPtr> notCells{Text("x").boxed()};
    EXPECT_DEATH(Table::Row{notCells}, "Expected a tableCell");
    std::vector<MarkupPtr> notRows{Table::Cell().boxed()};
    EXPECT_DEATH(Table::Body{notRows}, "Expected a tableRow");
}

}  // namespace TableTests
