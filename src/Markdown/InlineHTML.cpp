/*
 * Builds inline HTML as a childless root without a source range; the string lives in the raw
 * payload, and writing it swaps in a rebuilt raw node.
 */
#include "src/Markdown/InlineHTML.hpp"

InlineHTML::InlineHTML(std::string rawHTML)
    : TypedMarkup(rootData(RawMarkupData::inlineHTML{std::move(rawHTML)}, std::nullopt, {})) {}

const std::string& InlineHTML::rawHTML() const {
    return payload<RawMarkupData::inlineHTML>("Markdown/InlineHTML").html;
}

void InlineHTML::setRawHTML(std::string rawHTML) {
    replaceRawData(RawMarkupData::inlineHTML{std::move(rawHTML)});
}
