/*
 * Declares an inline node whose string sits in its raw node's payload and also serves as its plain
 * text, tags included.
 */
#pragma once

#include "src/Markdown/LiteralMarkup.hpp"
#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// Raw inline HTML, kept unchanged.
class InlineHTML final : public TypedMarkup<InlineHTML, RawMarkupKind::inlineHTML>,
                         public virtual RecurringInlineMarkup,
                         public virtual LiteralMarkup {
  public:
    explicit InlineHTML(MarkupData data) : TypedMarkup(std::move(data)) {}
    explicit InlineHTML(std::string rawHTML);

    // The reference points into the raw node, so copy the string if it must outlive this value or
    // a call to setRawHTML.
    const std::string& rawHTML() const;
    void setRawHTML(std::string rawHTML);

    std::string plainText() const override { return rawHTML(); }
};
