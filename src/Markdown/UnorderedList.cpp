/*
 * Builds the list as a new tree over raw children, with a range spanning them only when
 * rangeFromChildren is set.
 */
#include "src/Markdown/UnorderedList.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

UnorderedList::UnorderedList(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::unorderedList{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}
