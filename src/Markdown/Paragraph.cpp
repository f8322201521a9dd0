#include "src/Markdown/Paragraph.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

Paragraph::Paragraph(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::paragraph{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}

std::string Paragraph::plainText() const {
    return InlineContainer::childPlainTexts(*this);
}
