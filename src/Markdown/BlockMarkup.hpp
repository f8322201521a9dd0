#pragma once

// A block-level node; the children of a block container.
class BlockMarkup {
  public:
    virtual ~BlockMarkup() = default;
};
