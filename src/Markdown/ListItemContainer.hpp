#pragma once

#include "src/Markdown/BlockMarkup.hpp"
#include "src/Markdown/ContainerChildren.hpp"
#include "src/Markdown/ContainerItems.hpp"
#include "src/Markdown/ListItem.hpp"

#include <cstdint>
#include <expected>

// A list: its children are list items.
class ListItemContainer : public virtual BlockMarkup {
  public:
    virtual ~ListItemContainer() = default;

    ContainerItems<ListItem> listItemNodes() const {
        return ContainerItems<ListItem>(ContainerChildren::markupOf(*this).boxed());
    }

    // Replaces the items at [lower, upper) with `items`, moving this list into a new tree that keeps its
    // kind, payload and range; other values and the old tree are untouched. Refused, with nothing changed,
    // for a range outside 0 ... childCount or a boxed child that is not a list item.
    template <MarkupChildRange<ListItem> Items>
    std::expected<void, ContainerEditError> replaceListItemNodes(int64_t lower, int64_t upper,
                                                                 const Items& items) {
        return ContainerChildren::replaceItems<ListItem>(*this, lower, upper, items);
    }
    template <MarkupChildRange<ListItem> Items>
    std::expected<void, ContainerEditError> setListItemNodes(const Items& items) {
        return replaceListItemNodes(0, ContainerChildren::markupOf(*this).childCount(), items);
    }
    void appendListItemNode(const ListItem& item);
};
