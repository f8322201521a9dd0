#include "src/Markdown/CodeBlock.hpp"

namespace {
constexpr std::string_view file = "Markdown/CodeBlock";
}

CodeBlock::CodeBlock(std::optional<std::string> language, std::string code)
    : TypedMarkup(
          rootData(RawMarkupData::codeBlock{std::move(code), std::move(language), true}, std::nullopt, {})) {}

const std::string& CodeBlock::code() const {
    return payload<RawMarkupData::codeBlock>(file).code;
}

const std::optional<std::string>& CodeBlock::language() const {
    return payload<RawMarkupData::codeBlock>(file).language;
}

bool CodeBlock::closed() const {
    return payload<RawMarkupData::codeBlock>(file).closed;
}

void CodeBlock::setCode(std::string code) {
    auto current = payload<RawMarkupData::codeBlock>(file);
    current.code = std::move(code);
    replaceRawData(std::move(current));
}

void CodeBlock::setLanguage(std::optional<std::string> language) {
    auto current = payload<RawMarkupData::codeBlock>(file);
    current.language = std::move(language);
    replaceRawData(std::move(current));
}
