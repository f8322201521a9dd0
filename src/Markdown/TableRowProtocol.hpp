#pragma once

#include "src/Markdown/TableCellContainer.hpp"

// The row-like table nodes (the design's _TableRowProtocol).
class TableRowProtocol : public virtual TableCellContainer {
  public:
    virtual ~TableRowProtocol() = default;
};
