#pragma once

#include "src/Markdown/BlockMarkup.hpp"

// A block whose children are blocks.
class BlockContainer : public virtual BlockMarkup {
  public:
    virtual ~BlockContainer() = default;
};
