/*
 * Builds tables and edits them by replacing the whole raw node. The constructor and the setters
 * all pass through `tableRaw`, which pads the alignments and puts the head at child 0 and the body
 * at child 1, the positions the readers rely on.
 */
#include "src/Markdown/Table.hpp"

#include <algorithm>

namespace {
constexpr std::string_view tableSource = "Markdown/Table";

// Counts cells, not their spans: a head of 2 cells and a row of 3 give 3.
int64_t columnCount(const RawMarkupPtr& head, const RawMarkupPtr& body) {
    int64_t count = head->childCount();
    for (const auto& row : body->childSpan()) count = std::max(count, row->childCount());
    return count;
}

RawMarkupPtr tableRaw(Table::ColumnAlignments alignments, const RawMarkupPtr& head,
                      const RawMarkupPtr& body) {
    auto columns = static_cast<std::size_t>(columnCount(head, body));
    // Only ever lengthens the list: one alignment for 3 columns gains two absent entries, while
    // surplus entries stay.
    if (alignments.size() < columns) alignments.resize(columns, std::nullopt);
    RawMarkupPtr children[] = {head, body};
    return RawMarkup::make(RawMarkupData::table{std::move(alignments)}, std::nullopt, children);
}
}  // namespace

Table::Table(std::optional<ColumnAlignments> columnAlignments, const Head& header, const Body& body)
    : TypedMarkup(MarkupData::newRoot(
          tableRaw(columnAlignments.value_or(ColumnAlignments{}), header.raw().markup, body.raw().markup))) {}

const Table::ColumnAlignments& Table::columnAlignments() const {
    return payload<RawMarkupData::table>(tableSource).columnAlignments;
}

Table::Head Table::head() const {
    return Head(childAt(0)->_data);
}

Table::Body Table::body() const {
    return Body(childAt(1)->_data);
}

// The new raw node has no parsed range, so an edit through the table's setters drops the one it
// had.
void Table::rebuild(ColumnAlignments columnAlignments, const RawMarkupPtr& head, const RawMarkupPtr& body) {
    _data = _data.replacingSelf(tableRaw(std::move(columnAlignments), head, body), false);
}

void Table::setColumnAlignments(ColumnAlignments columnAlignments) {
    rebuild(std::move(columnAlignments), raw().markup->child(0), raw().markup->child(1));
}

// The alignments are passed by value, so `rebuild` works on a copy while `_data` is replaced. A
// wider head lengthens that copy.
void Table::setHead(const Head& head) {
    rebuild(columnAlignments(), head.raw().markup, raw().markup->child(1));
}

void Table::setBody(const Body& body) {
    rebuild(columnAlignments(), raw().markup->child(0), body.raw().markup);
}

int64_t Table::maxColumnCount() const {
    return columnCount(raw().markup->child(0), raw().markup->child(1));
}

// A body holding one row without cells makes this false, though `maxColumnCount` is then 0.
bool Table::isEmpty() const {
    return raw().markup->child(0)->childCount() == 0 && raw().markup->child(1)->childCount() == 0;
}
