#pragma once

#include "src/Markdown/BlockMarkup.hpp"

// A list: its children are list items.
class ListItemContainer : public virtual BlockMarkup {
  public:
    virtual ~ListItemContainer() = default;
};
