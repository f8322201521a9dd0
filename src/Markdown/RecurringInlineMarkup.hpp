#pragma once

#include "src/Markdown/InlineMarkup.hpp"

// The inline kinds that links, images and attribute spans accept as children when built in code.
class RecurringInlineMarkup : public virtual InlineMarkup {
  public:
    virtual ~RecurringInlineMarkup() = default;
};
