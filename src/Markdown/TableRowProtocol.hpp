#pragma once

#include "src/Markdown/TableCellContainer.hpp"

// The row-like table nodes: the head and the body rows.
class TableRowProtocol : public virtual TableCellContainer {
  public:
    virtual ~TableRowProtocol() = default;
};
