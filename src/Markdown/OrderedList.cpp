#include "src/Markdown/OrderedList.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

OrderedList::OrderedList(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::orderedList{1},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}

uint64_t OrderedList::startIndex() const {
    return payload<RawMarkupData::orderedList>("Markdown/OrderedList").startIndex;
}

void OrderedList::setStartIndex(uint64_t startIndex) {
    if (startIndex == this->startIndex()) return;
    replaceRawData(RawMarkupData::orderedList{startIndex});
}
