#pragma once

#include "src/Markdown/BlockMarkup.hpp"
#include "src/Markdown/TableColumnAlignment.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <vector>

// A table: one optional alignment per column and exactly two children, its head and its body.
// Built or written through the table, the alignment list is padded with absent entries to the column count.
class Table final : public TypedMarkup<Table, RawMarkupKind::table>, public virtual BlockMarkup {
  public:
    using ColumnAlignment = TableColumnAlignment;
    using ColumnAlignments = std::vector<std::optional<ColumnAlignment>>;
    class Head;
    class Body;
    class Row;
    class Cell;

    explicit Table(MarkupData data) : TypedMarkup(std::move(data)) {}
    Table(std::optional<ColumnAlignments> columnAlignments, const Head& header, const Body& body);

    const ColumnAlignments& columnAlignments() const;
    void setColumnAlignments(ColumnAlignments columnAlignments);
    Head head() const;
    void setHead(const Head& head);
    Body body() const;
    void setBody(const Body& body);

    // The larger of the head's cell count and the largest cell count of a body row.
    int64_t maxColumnCount() const;
    // No head cells and no body rows.
    bool isEmpty() const;

  private:
    void rebuild(ColumnAlignments columnAlignments, const RawMarkupPtr& head, const RawMarkupPtr& body);
};

#include "src/Markdown/TableBody.hpp"
#include "src/Markdown/TableCell.hpp"
#include "src/Markdown/TableHead.hpp"
#include "src/Markdown/TableRow.hpp"
