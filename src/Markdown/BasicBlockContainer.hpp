#pragma once

#include "src/Markdown/BlockContainer.hpp"

// A block container without payload, made from block children, with or without taking its range from them.
class BasicBlockContainer : public virtual BlockContainer {
  public:
    virtual ~BasicBlockContainer() = default;
};
