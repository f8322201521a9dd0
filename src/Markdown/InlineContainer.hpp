#pragma once

#include "src/Markdown/PlainTextConvertibleMarkup.hpp"

#include <string>

class Markup;

// A node whose children are inline nodes.
class InlineContainer : public virtual PlainTextConvertibleMarkup {
  public:
    ~InlineContainer() override = default;

    // The plain texts of the inline children in order, joined with nothing between; other children add
    // nothing.
    static std::string childPlainTexts(const Markup& container);
};
