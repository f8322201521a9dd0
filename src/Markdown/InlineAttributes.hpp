/*
 * Declares the attribute span as a typed inline node that also contains inline nodes. Children
 * must be of the recurring inline kind, which the template constraints check at compile time,
 * before they are reduced to raw nodes.
 */
#pragma once

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/RecurringInlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// An attribute span: an attribute text (kept as given, empty included) and inline children.
class InlineAttributes final : public TypedMarkup<InlineAttributes, RawMarkupKind::inlineAttributes>,
                               public virtual InlineMarkup,
                               public virtual InlineContainer {
  public:
    explicit InlineAttributes(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<RecurringInlineMarkup> Children>
    explicit InlineAttributes(std::string attributes, const Children& children)
        : InlineAttributes(std::move(attributes), MarkupChildSupport::rawNodes(children), false,
                           RawChildren{}) {}
    // Accepts the children one by one, or none at all: a call with just the attribute text gives a
    // span without children.
    template <MarkupChildOf<RecurringInlineMarkup>... Children>
    explicit InlineAttributes(std::string attributes, const Children&... children)
        : InlineAttributes(std::move(attributes), MarkupChildSupport::rawNodesOf(children...), false,
                           RawChildren{}) {}

    std::string plainText() const override;
    // Refers to the string inside the node's payload, so copy it if it has to outlive a call to
    // `setAttributes`.
    const std::string& attributes() const;
    void setAttributes(std::string attributes);

  private:
    struct RawChildren {};
    // Both public constructors end here with `rangeFromChildren` false; passing true derives the
    // source range from the children.
    InlineAttributes(std::string attributes, std::vector<RawMarkupPtr> children, bool rangeFromChildren,
                     RawChildren);
};
