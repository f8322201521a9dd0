#pragma once

#include "src/Markdown/ContainerChildren.hpp"
#include "src/Markdown/ContainerItems.hpp"
#include "src/Markdown/InlineMarkup.hpp"
#include "src/Markdown/PlainTextConvertibleMarkup.hpp"

#include <cstdint>
#include <expected>
#include <string>

// A node whose children are inline nodes.
class InlineContainer : public virtual PlainTextConvertibleMarkup {
  public:
    ~InlineContainer() override = default;

    // The plain texts of the inline children in order, joined with nothing between; other children add
    // nothing.
    static std::string childPlainTexts(const Markup& container);

    ContainerItems<InlineMarkup> inlineItems() const {
        return ContainerItems<InlineMarkup>(ContainerChildren::markupOf(*this).boxed());
    }

    // Replaces the children at [lower, upper) with `inlines`, moving this node into a new tree that keeps
    // its kind, payload and range; other values and the old tree are untouched. Refused, with nothing
    // changed, for a range outside 0 ... childCount or a boxed child that is not an inline node.
    template <MarkupChildRange<InlineMarkup> Inlines>
    std::expected<void, ContainerEditError> replaceInlineItems(int64_t lower, int64_t upper,
                                                               const Inlines& inlines) {
        return ContainerChildren::replaceItems<InlineMarkup>(*this, lower, upper, inlines);
    }
    template <MarkupChildRange<InlineMarkup> Inlines>
    std::expected<void, ContainerEditError> setInlineItems(const Inlines& inlines) {
        return replaceInlineItems(0, ContainerChildren::markupOf(*this).childCount(), inlines);
    }
};
