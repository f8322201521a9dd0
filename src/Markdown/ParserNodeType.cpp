#include "src/Markdown/ParserNodeType.hpp"

#include <array>

namespace {
constexpr std::array<std::string_view, 31> names{
    "document",      "block_quote",     "list",     "item",        "code_block",        "html_block",
    "custom_block",  "paragraph",       "heading",  "thematic_break", "text",             "softbreak",
    "linebreak",     "code",            "html_inline", "custom_inline", "emph",          "strong",
    "link",          "image",           "attribute", "vantorel_citation", "vantorel_latex", "NONE",
    "<unknown>",     "strikethrough",   "table",    "table_header", "table_row",        "table_cell",
    "tasklist"};
}  // namespace

std::optional<ParserNodeType> parserNodeTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<ParserNodeType>(i);
    return std::nullopt;
}

std::string_view parserNodeTypeName(ParserNodeType type) {
    return names[static_cast<std::size_t>(type)];
}
