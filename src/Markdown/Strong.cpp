/*
 * Builds strong nodes from raw children, with a range only on request. Plain text is that of the
 * children alone, without the markers that `Strikethrough` adds.
 */
#include "src/Markdown/Strong.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

Strong::Strong(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::strong{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}

std::string Strong::plainText() const {
    return InlineContainer::childPlainTexts(*this);
}
