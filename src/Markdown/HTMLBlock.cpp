/*
 * Builds a childless HTML block without a range; its text is read from the payload and replaced
 * with it.
 */
#include "src/Markdown/HTMLBlock.hpp"

HTMLBlock::HTMLBlock(std::string rawHTML)
    : TypedMarkup(rootData(RawMarkupData::htmlBlock{std::move(rawHTML)}, std::nullopt, {})) {}

const std::string& HTMLBlock::rawHTML() const {
    return payload<RawMarkupData::htmlBlock>("Markdown/HTMLBlock").html;
}

void HTMLBlock::setRawHTML(std::string rawHTML) {
    replaceRawData(RawMarkupData::htmlBlock{std::move(rawHTML)});
}
