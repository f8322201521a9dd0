#pragma once

#include "src/Markdown/PlainTextConvertibleMarkup.hpp"

// An inline node: the children of paragraphs and headings.
class InlineMarkup : public virtual PlainTextConvertibleMarkup {
  public:
    virtual ~InlineMarkup() = default;
};
