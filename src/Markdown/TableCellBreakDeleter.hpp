#pragma once

#include "src/Markdown/MarkupRewriter.hpp"

// The table rule's own soft-break deleter: a cell's content is formatted on one line.
class Table::Cell::BreakDeleter final : public MarkupRewriter {
  public:
    MarkupPtr visitSoftBreak(const SoftBreak& node) override;
};
