#pragma once

#include "src/Markdown/InlineContainer.hpp"

// An inline container made from inline children alone, with or without taking its range from them.
class BasicInlineContainer : public virtual InlineContainer {
  public:
    virtual ~BasicInlineContainer() = default;
};
