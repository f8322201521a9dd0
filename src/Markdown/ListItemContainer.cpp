#include "src/Markdown/ListItemContainer.hpp"

void ListItemContainer::appendListItemNode(const ListItem& item) {
    auto& list = ContainerChildren::markupOf(*this);
    RawMarkupPtr raw = item.raw().markup;
    // The empty range at the end always lies within the list.
    (void)ContainerChildren::replace(list, list.childCount(), list.childCount(), std::span(&raw, 1));
}
