/*
 * Builds a table body from rows and edits its row list. The setters reduce to one range
 * replacement, which stops when the range is out of bounds.
 */
#include "src/Markdown/TableBody.hpp"

#include "src/Markdown/TableChildren.hpp"

// The public range template accepts any markup, so the row kind is checked here, before the node
// is made.
Table::Body::Body(std::vector<RawMarkupPtr> rows, RawChildren)
    : TypedMarkup(
          rootData(RawMarkupData::tableBody{}, std::nullopt,
                   TableChildren::checked(std::move(rows), RawMarkupKind::tableRow, "Markdown/TableBody"))) {}

std::vector<Table::Row> Table::Body::rows() const {
    return TableChildren::childrenAs<Table::Row>(*this);
}

void Table::Body::replaceRowsInRange(int64_t lower, int64_t upper, const std::vector<Table::Row>& incoming) {
    replaceRawChildren(TableChildren::replacing(*this, lower, upper, incoming, "Markdown/TableBody"));
}

void Table::Body::setRows(const std::vector<Table::Row>& rows) {
    replaceRowsInRange(0, childCount(), rows);
}

// An empty range at the end inserts without removing: with 2 rows it is [2, 2).
void Table::Body::appendRow(const Table::Row& row) {
    replaceRowsInRange(childCount(), childCount(), {row});
}
