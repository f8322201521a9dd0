/*
 * Creates roots and replaces a node by rebuilding its ancestors. `replacingSelf` calls itself on
 * the parent until a node without one becomes a new root, then comes back down, picking at each
 * level the child at the replaced index.
 */
#include "src/Markdown/MarkupData.hpp"

#include "src/Markdown/MakeMarkup.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Markdown/MarkupRootId.hpp"

MarkupData MarkupData::newRoot(RawMarkupPtr markup) {
    return MarkupData{
        AbsoluteRawMarkup{std::move(markup), MarkupMetadata{{cmarkup_increment_and_get_unique_id(), 0}, 0}},
        nullptr};
}

MarkupData MarkupData::replacingSelf(RawMarkupPtr newRaw, bool preserveRange) const {
    if (!parent) return newRoot(std::move(newRaw));
    auto index = raw.metadata.indexInParent;
    auto newParentRaw = parent->raw().markup->replacingChild(index, std::move(newRaw), preserveRange);
    auto newParent = makeMarkup(parent->_data.replacingSelf(std::move(newParentRaw), false));
    return newParent->childAt(index)->_data;
}
