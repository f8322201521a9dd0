/*
 * Builds list items and reads or replaces their checkbox, which is the whole payload, so the
 * setter need not copy the old one first. A new item spans its children's ranges only when
 * rangeFromChildren is set; otherwise it has no range.
 */
#include "src/Markdown/ListItem.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

ListItem::ListItem(std::optional<Checkbox> checkbox, std::vector<RawMarkupPtr> children,
                   bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::listItem{checkbox},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}

std::optional<Checkbox> ListItem::checkbox() const {
    return payload<RawMarkupData::listItem>("Markdown/ListItem").checkbox;
}

void ListItem::setCheckbox(std::optional<Checkbox> checkbox) {
    replaceRawData(RawMarkupData::listItem{checkbox});
}
