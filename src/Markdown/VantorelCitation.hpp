#pragma once

#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A numbered citation or reference marker of an answer; only the parse makes one.
class VantorelCitation final : public TypedMarkup<VantorelCitation, RawMarkupKind::vantorelCitation>,
                               public virtual RecurringInlineMarkup {
  public:
    explicit VantorelCitation(MarkupData data) : TypedMarkup(std::move(data)) {}
    // "[citation:N]", for references too.
    std::string plainText() const override;
};
