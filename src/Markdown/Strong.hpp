/*
 * Declares the strong inline node. Typed children are converted to raw nodes in the public
 * templates, and one private constructor then builds the node.
 */
#pragma once

#include "src/Markdown/BasicInlineContainer.hpp"
#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// Strong emphasis: inline children.
class Strong final : public TypedMarkup<Strong, RawMarkupKind::strong>,
                     public virtual RecurringInlineMarkup,
                     public virtual BasicInlineContainer {
  public:
    explicit Strong(MarkupData data) : TypedMarkup(std::move(data)) {}
    // The range is derived from the children only when `rangeFromChildren` is true; otherwise it
    // is absent.
    template <MarkupChildRange<InlineMarkup> Children>
    explicit Strong(const Children& children, bool rangeFromChildren = false)
        : Strong(MarkupChildSupport::rawNodes(children), rangeFromChildren, RawChildren{}) {}
    // For children listed one by one; an empty list is allowed and no range is derived.
    template <MarkupChildOf<InlineMarkup>... Children>
    explicit Strong(const Children&... children)
        : Strong(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

    std::string plainText() const override;

  private:
    // Tag type that tells the raw-pointer constructor from the public templates.
    struct RawChildren {};
    Strong(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
