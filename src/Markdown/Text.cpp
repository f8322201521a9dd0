/*
 * Builds a childless text node without a source range, and reads or replaces the string in its
 * data.
 */
#include "src/Markdown/Text.hpp"

Text::Text(std::string string)
    : TypedMarkup(rootData(RawMarkupData::text{std::move(string)}, std::nullopt, {})) {}

const std::string& Text::string() const {
    return payload<RawMarkupData::text>("Markdown/Text").string;
}

void Text::setString(std::string string) {
    replaceRawData(RawMarkupData::text{std::move(string)});
}
