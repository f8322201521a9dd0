/*
 * Builds strikethrough nodes from raw children and renders their plain text between tildes, so a
 * child text "abc" reads "~abc~". The parsed range stays absent unless the caller asks for the
 * children's span.
 */
#include "src/Markdown/Strikethrough.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

Strikethrough::Strikethrough(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::strikethrough{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}

std::string Strikethrough::plainText() const {
    return "~" + InlineContainer::childPlainTexts(*this) + "~";
}
