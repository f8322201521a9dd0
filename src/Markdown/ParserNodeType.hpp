#pragma once

#include <optional>
#include <string_view>

// The parser's node type names, as the converter knows them. "NONE" is the name of an absent node.
enum class ParserNodeType {
    document,
    block_quote,
    list,
    item,
    code_block,
    html_block,
    custom_block,
    paragraph,
    heading,
    thematic_break,
    text,
    softbreak,
    linebreak,
    code,
    html_inline,
    custom_inline,
    emph,
    strong,
    link,
    image,
    attribute,
    vantorel_citation,
    vantorel_latex,
    NONE,
    unknown,  // "<unknown>"
    strikethrough,
    table,
    table_header,
    table_row,
    table_cell,
    tasklist,
};

// The case whose raw value is `name`; none for a name the converter does not know.
std::optional<ParserNodeType> parserNodeTypeFromName(std::string_view name);
// The parser's name of the case.
std::string_view parserNodeTypeName(ParserNodeType type);
