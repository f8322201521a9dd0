/*
 * Builds attribute spans and gives access to their attribute text, which is stored and returned
 * without being parsed or checked here.
 */
#include "src/Markdown/InlineAttributes.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

// The range spans the children only on request; otherwise the node has none. `children` isn't
// moved, since two arguments of the same call read it.
InlineAttributes::InlineAttributes(std::string attributes, std::vector<RawMarkupPtr> children,
                                   bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::inlineAttributes{std::move(attributes)},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}

std::string InlineAttributes::plainText() const {
    return InlineContainer::childPlainTexts(*this);
}

const std::string& InlineAttributes::attributes() const {
    return payload<RawMarkupData::inlineAttributes>("Markdown/InlineAttributes").attributes;
}

void InlineAttributes::setAttributes(std::string attributes) {
    // Replaces the payload without comparing first, so setting the current text also goes through
    // a replacement.
    replaceRawData(RawMarkupData::inlineAttributes{std::move(attributes)});
}
