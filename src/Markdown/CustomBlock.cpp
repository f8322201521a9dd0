/*
 * Builds the root data of a custom block from raw children, with a range spanning them only when
 * asked.
 */
#include "src/Markdown/CustomBlock.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

CustomBlock::CustomBlock(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::customBlock{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}
