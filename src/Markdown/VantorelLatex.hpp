#pragma once

#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A piece of LaTeX math, inline or display; only the parse makes one.
class VantorelLatex final : public TypedMarkup<VantorelLatex, RawMarkupKind::vantorelLatex>,
                            public virtual RecurringInlineMarkup {
  public:
    explicit VantorelLatex(MarkupData data) : TypedMarkup(std::move(data)) {}
    bool isBlock() const;

    // The math source, without delimiters.
    std::string plainText() const override;
};
