/*
 * Declares the list item node, whose checkbox lives in the raw payload and whose children are
 * blocks. Both public templates reduce their children to raw nodes and meet in one private
 * constructor.
 */
#pragma once

#include "src/Markdown/BlockContainer.hpp"
#include "src/Markdown/Checkbox.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A list item: an optional task-list checkbox and block children.
class ListItem final : public TypedMarkup<ListItem, RawMarkupKind::listItem>, public virtual BlockContainer {
  public:
    // Wraps data already placed in a tree; makeMarkup uses this form.
    explicit ListItem(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<BlockMarkup> Children>
    explicit ListItem(std::optional<Checkbox> checkbox, const Children& children)
        : ListItem(checkbox, MarkupChildSupport::rawNodes(children), false, RawChildren{}) {}
    // Takes the children as separate arguments, and may take none, which gives an item without
    // children.
    template <MarkupChildOf<BlockMarkup>... Children>
    explicit ListItem(std::optional<Checkbox> checkbox, const Children&... children)
        : ListItem(checkbox, MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

    std::optional<Checkbox> checkbox() const;
    // Always rebuilds, also with the current value.
    void setCheckbox(std::optional<Checkbox> checkbox);

  private:
    // An empty tag that keeps the private constructor apart from the public templates in overload
    // resolution.
    struct RawChildren {};
    ListItem(std::optional<Checkbox> checkbox, std::vector<RawMarkupPtr> children, bool rangeFromChildren,
             RawChildren);
};
