#pragma once

#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A line end inside a paragraph; reads as one space.
class SoftBreak final : public TypedMarkup<SoftBreak, RawMarkupKind::softBreak>,
                        public virtual RecurringInlineMarkup {
  public:
    explicit SoftBreak(MarkupData data) : TypedMarkup(std::move(data)) {}
    SoftBreak();

    std::string plainText() const override { return " "; }
};
