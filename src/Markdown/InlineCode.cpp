/*
 * Builds and edits inline code nodes, which have no children and start without a source range; the
 * code is stored unescaped.
 */
#include "src/Markdown/InlineCode.hpp"

InlineCode::InlineCode(std::string code)
    : TypedMarkup(rootData(RawMarkupData::inlineCode{std::move(code)}, std::nullopt, {})) {}

const std::string& InlineCode::code() const {
    return payload<RawMarkupData::inlineCode>("Markdown/InlineCode").code;
}

void InlineCode::setCode(std::string code) {
    replaceRawData(RawMarkupData::inlineCode{std::move(code)});
}
