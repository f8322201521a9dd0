/*
 * Keeps code, language and the closed flag together in one raw payload that the accessors read
 * directly. Setters copy that payload, change one field and pass the copy to `replaceRawData`.
 */
#include "src/Markdown/CodeBlock.hpp"

namespace {
constexpr std::string_view codeBlockSource = "Markdown/CodeBlock";
}

CodeBlock::CodeBlock(std::optional<std::string> language, std::string code)
    : TypedMarkup(
          rootData(RawMarkupData::codeBlock{std::move(code), std::move(language), true}, std::nullopt, {})) {}

const std::string& CodeBlock::code() const {
    return payload<RawMarkupData::codeBlock>(codeBlockSource).code;
}

const std::optional<std::string>& CodeBlock::language() const {
    return payload<RawMarkupData::codeBlock>(codeBlockSource).language;
}

bool CodeBlock::closed() const {
    return payload<RawMarkupData::codeBlock>(codeBlockSource).closed;
}

void CodeBlock::setCode(std::string code) {
    // `auto` makes a copy here, not a reference, so the language and the closed flag carry over
    // while the present node's payload stays unchanged.
    auto current = payload<RawMarkupData::codeBlock>(codeBlockSource);
    current.code = std::move(code);
    replaceRawData(std::move(current));
}

void CodeBlock::setLanguage(std::optional<std::string> language) {
    auto current = payload<RawMarkupData::codeBlock>(codeBlockSource);
    current.language = std::move(language);
    replaceRawData(std::move(current));
}
