/*
 * Builds a table head directly from cells, with no row node between, and edits its cell list
 * through one bounds-checked range replacement.
 */
#include "src/Markdown/TableHead.hpp"

#include "src/Markdown/TableChildren.hpp"

// Stops if a child is not a cell, before the node is made.
Table::Head::Head(std::vector<RawMarkupPtr> cells, RawChildren)
    : TypedMarkup(rootData(
          RawMarkupData::tableHead{}, std::nullopt,
          TableChildren::checked(std::move(cells), RawMarkupKind::tableCell, "Markdown/TableHead"))) {}

std::vector<Table::Cell> Table::Head::cells() const {
    return TableChildren::childrenAs<Table::Cell>(*this);
}

// Cells from `lower` up to but not including `upper` give way to `incoming`, which may hold more
// or fewer.
void Table::Head::replaceCellsInRange(int64_t lower, int64_t upper,
                                      const std::vector<Table::Cell>& incoming) {
    replaceRawChildren(TableChildren::replacing(*this, lower, upper, incoming, "Markdown/TableHead"));
}

void Table::Head::setCells(const std::vector<Table::Cell>& cells) {
    replaceCellsInRange(0, childCount(), cells);
}

void Table::Head::appendCell(const Table::Cell& cell) {
    replaceCellsInRange(childCount(), childCount(), {cell});
}
