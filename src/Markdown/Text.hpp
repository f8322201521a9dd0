/*
 * Declares the node that holds literal text, taken from existing node data or made from a bare
 * string that starts a new tree.
 */
#pragma once

#include "src/Markdown/LiteralMarkup.hpp"
#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// Plain text.
class Text final : public TypedMarkup<Text, RawMarkupKind::text>,
                   public virtual RecurringInlineMarkup,
                   public virtual LiteralMarkup {
  public:
    explicit Text(MarkupData data) : TypedMarkup(std::move(data)) {}
    explicit Text(std::string string);

    const std::string& string() const;
    void setString(std::string string);

    // Returns a copy, while string() returns a reference.
    std::string plainText() const override { return string(); }
};
