/*
 * Builds an emphasis node from inline children and a delimiter kept in its payload.
 */
#include "src/Markdown/Emphasis.hpp"

Emphasis::Emphasis(std::vector<RawMarkupPtr> children, bool inheritSourceRange, std::optional<char> delimChar,
                   RawChildren)
    : TypedMarkup(rootData(RawMarkupData::emphasis{delimChar.value_or('*')},
                           inheritSourceRange ? RawMarkup::spanningRange(children) : std::nullopt,
                           children)) {}

char Emphasis::delimChar() const {
    return payload<RawMarkupData::emphasis>("Markdown/Emphasis").delimChar;
}

// Takes the text from the children alone; the delimiter is not added here.
std::string Emphasis::plainText() const {
    return InlineContainer::childPlainTexts(*this);
}
