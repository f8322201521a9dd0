#pragma once

#include "src/Markdown/Table.hpp"

#include <cstdint>
#include <vector>

// The body of a table: its rows.
class Table::Body final : public TypedMarkup<Table::Body, RawMarkupKind::tableBody> {
  public:
    explicit Body(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<Markup> Rows>
    explicit Body(const Rows& rows) : Body(MarkupChildSupport::rawNodes(rows), RawChildren{}) {}
    template <std::same_as<Table::Row>... Rows>
    explicit Body(const Rows&... rows) : Body(MarkupChildSupport::rawNodesOf(rows...), RawChildren{}) {}

    std::vector<Table::Row> rows() const;

    // Replaces the rows at [lower, upper), which must lie within 0 ... childCount.
    void replaceRowsInRange(int64_t lower, int64_t upper, const std::vector<Table::Row>& incoming);
    void setRows(const std::vector<Table::Row>& rows);
    void appendRow(const Table::Row& row);

  private:
    struct RawChildren {};
    Body(std::vector<RawMarkupPtr> rows, RawChildren);
};
