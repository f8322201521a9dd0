#pragma once

// A row-like table node (the head or a body row): its children are cells.
class TableCellContainer {
  public:
    virtual ~TableCellContainer() = default;
};
