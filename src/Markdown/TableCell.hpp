/*
 * Declares the table cell node. Its public templates accept inline children, fill in spans of 1 by
 * 1 where none are given, and delegate to one private constructor.
 */
#pragma once

#include "src/Markdown/BasicInlineContainer.hpp"
#include "src/Markdown/InlineMarkup.hpp"
#include "src/Markdown/Table.hpp"

#include <cstdint>
#include <string>
#include <vector>

// A table cell: inline children and how many columns and rows it covers (0 marks a filler that
// another cell's span covers).
class Table::Cell final : public TypedMarkup<Table::Cell, RawMarkupKind::tableCell>,
                          public virtual BasicInlineContainer {
  public:
    // Only declared here: code that creates one must include `TableCellBreakDeleter.hpp`.
    class BreakDeleter;

    explicit Cell(MarkupData data) : TypedMarkup(std::move(data)) {}
    // The one public constructor template that takes spans, column span first. The values are
    // stored as given, 0 included.
    template <MarkupChildRange<InlineMarkup> Children>
    Cell(uint64_t colspan, uint64_t rowspan, const Children& children, bool inheritSourceRange = false)
        : Cell(colspan, rowspan, MarkupChildSupport::rawNodes(children), inheritSourceRange, RawChildren{}) {}
    template <MarkupChildRange<InlineMarkup> Children>
    explicit Cell(const Children& children, bool inheritSourceRange = false)
        : Cell(1, 1, MarkupChildSupport::rawNodes(children), inheritSourceRange, RawChildren{}) {}
    // Without arguments this makes an empty 1 by 1 cell; no range is derived.
    template <MarkupChildOf<InlineMarkup>... Children>
    explicit Cell(const Children&... children)
        : Cell(1, 1, MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

    uint64_t colspan() const;
    void setColspan(uint64_t colspan);
    uint64_t rowspan() const;
    void setRowspan(uint64_t rowspan);

    std::string plainText() const override;

  private:
    // Tag that selects the private constructor taking raw children.
    struct RawChildren {};
    Cell(uint64_t colspan, uint64_t rowspan, std::vector<RawMarkupPtr> children, bool inheritSourceRange,
         RawChildren);
};
