/*
 * Declares the struck-through inline node. The public templates restrict children to inline
 * markup, turn them into raw nodes and delegate to one private constructor.
 */
#pragma once

#include "src/Markdown/BasicInlineContainer.hpp"
#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// Struck-through text: inline children.
class Strikethrough final : public TypedMarkup<Strikethrough, RawMarkupKind::strikethrough>,
                            public virtual RecurringInlineMarkup,
                            public virtual BasicInlineContainer {
  public:
    explicit Strikethrough(MarkupData data) : TypedMarkup(std::move(data)) {}
    // Pass `rangeFromChildren` as true to give the new node the range its children span.
    template <MarkupChildRange<InlineMarkup> Children>
    explicit Strikethrough(const Children& children, bool rangeFromChildren = false)
        : Strikethrough(MarkupChildSupport::rawNodes(children), rangeFromChildren, RawChildren{}) {}
    // Takes the children as separate arguments and never sets a range. With no arguments it makes
    // an empty node.
    template <MarkupChildOf<InlineMarkup>... Children>
    explicit Strikethrough(const Children&... children)
        : Strikethrough(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

    std::string plainText() const override;

  private:
    // Tag that makes a delegating call pick the raw-pointer constructor below.
    struct RawChildren {};
    Strikethrough(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
