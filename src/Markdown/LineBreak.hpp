#pragma once

#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A hard line break; reads as one line feed.
class LineBreak final : public TypedMarkup<LineBreak, RawMarkupKind::lineBreak>,
                        public virtual RecurringInlineMarkup {
  public:
    explicit LineBreak(MarkupData data) : TypedMarkup(std::move(data)) {}
    LineBreak();

    std::string plainText() const override { return "\n"; }
};
