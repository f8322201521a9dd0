/*
 * Builds a body row from cells and edits them just as the table head does. Replacing and appending
 * are both range replacements on the row's raw children.
 */
#include "src/Markdown/TableRow.hpp"

#include "src/Markdown/TableChildren.hpp"

// A child of another kind stops construction with an error naming "Markdown/TableRow".
Table::Row::Row(std::vector<RawMarkupPtr> cells, RawChildren)
    : TypedMarkup(rootData(
          RawMarkupData::tableRow{}, std::nullopt,
          TableChildren::checked(std::move(cells), RawMarkupKind::tableCell, "Markdown/TableRow"))) {}

std::vector<Table::Cell> Table::Row::cells() const {
    return TableChildren::childrenAs<Table::Cell>(*this);
}

void Table::Row::replaceCellsInRange(int64_t lower, int64_t upper, const std::vector<Table::Cell>& incoming) {
    replaceRawChildren(TableChildren::replacing(*this, lower, upper, incoming, "Markdown/TableRow"));
}

void Table::Row::setCells(const std::vector<Table::Cell>& cells) {
    replaceCellsInRange(0, childCount(), cells);
}

// Lower and upper both equal the cell count, so nothing is removed and the cell lands last.
void Table::Row::appendCell(const Table::Cell& cell) {
    replaceCellsInRange(childCount(), childCount(), {cell});
}
