#pragma once

#include "src/Markdown/ListItem.hpp"
#include "src/Markdown/ListItemContainer.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// An ordered list: list items, numbered from `startIndex` (1 when made in code).
class OrderedList final : public TypedMarkup<OrderedList, RawMarkupKind::orderedList>,
                          public virtual ListItemContainer {
  public:
    explicit OrderedList(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<ListItem> Children>
    explicit OrderedList(const Children& children)
        : OrderedList(MarkupChildSupport::rawNodes(children), false, RawChildren{}) {}
    template <MarkupChildOf<ListItem>... Children>
    explicit OrderedList(const Children&... children)
        : OrderedList(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

    uint64_t startIndex() const;
    // Does nothing when the value is the current one.
    void setStartIndex(uint64_t startIndex);

  private:
    struct RawChildren {};
    OrderedList(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
