/*
 * Declares an inline leaf whose single string serves both as its text and as its plain text.
 */
#pragma once

#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A custom inline element holding a text.
class CustomInline final : public TypedMarkup<CustomInline, RawMarkupKind::customInline>,
                           public virtual RecurringInlineMarkup {
  public:
    explicit CustomInline(MarkupData data) : TypedMarkup(std::move(data)) {}
    explicit CustomInline(std::string text);

    const std::string& text() const;

    // Returns a copy, while text() hands out a reference.
    std::string plainText() const override { return text(); }
};
