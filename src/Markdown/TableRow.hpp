#pragma once

#include "src/Markdown/Table.hpp"
#include "src/Markdown/TableRowProtocol.hpp"

#include <cstdint>
#include <vector>

// One body row of a table: a sequence of cells.
class Table::Row final : public TypedMarkup<Table::Row, RawMarkupKind::tableRow>,
                         public virtual TableRowProtocol {
  public:
    explicit Row(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<Markup> Cells>
    explicit Row(const Cells& cells) : Row(MarkupChildSupport::rawNodes(cells), RawChildren{}) {}
    template <std::same_as<Table::Cell>... Cells>
    explicit Row(const Cells&... cells) : Row(MarkupChildSupport::rawNodesOf(cells...), RawChildren{}) {}

    std::vector<Table::Cell> cells() const;

    // Replaces the cells at [lower, upper), which must lie within 0 ... childCount.
    void replaceCellsInRange(int64_t lower, int64_t upper, const std::vector<Table::Cell>& incoming);
    void setCells(const std::vector<Table::Cell>& cells);
    void appendCell(const Table::Cell& cell);

  private:
    struct RawChildren {};
    Row(std::vector<RawMarkupPtr> cells, RawChildren);
};
