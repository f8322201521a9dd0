#pragma once

#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// An inline code span.
class InlineCode final : public TypedMarkup<InlineCode, RawMarkupKind::inlineCode>,
                         public virtual RecurringInlineMarkup {
  public:
    explicit InlineCode(MarkupData data) : TypedMarkup(std::move(data)) {}
    explicit InlineCode(std::string code);

    const std::string& code() const;
    // Always rebuilds, also with the current code.
    void setCode(std::string code);

    // The code between single backticks, whatever backticks it holds.
    std::string plainText() const override { return "`" + code() + "`"; }
};
