/*
 * Declares the list node, made from existing node data, from a range of items or from items given
 * one by one. Both item forms turn their arguments into raw nodes and end in the same private
 * constructor, passing false so that the list has no source range.
 */
#pragma once

#include "src/Markdown/ListItem.hpp"
#include "src/Markdown/ListItemContainer.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// An unordered list: list items.
class UnorderedList final : public TypedMarkup<UnorderedList, RawMarkupKind::unorderedList>,
                            public virtual ListItemContainer {
  public:
    explicit UnorderedList(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<ListItem> Children>
    explicit UnorderedList(const Children& children)
        : UnorderedList(MarkupChildSupport::rawNodes(children), false, RawChildren{}) {}
    template <MarkupChildOf<ListItem>... Children>
    explicit UnorderedList(const Children&... children)
        : UnorderedList(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

  private:
    // An empty tag that marks the raw-node constructor.
    struct RawChildren {};
    UnorderedList(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
