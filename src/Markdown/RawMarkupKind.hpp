#pragma once

#include <cstdint>
#include <string_view>

// The 38 kinds of syntax-tree node, in the order of `RawMarkupData`'s alternatives:
// the kinds with a payload first, then those without.
enum class RawMarkupKind : uint8_t {
    codeBlock,
    heading,
    htmlBlock,
    listItem,
    orderedList,
    blockDirective,
    inlineCode,
    customInline,
    emphasis,
    image,
    inlineHTML,
    link,
    text,
    symbolLink,
    inlineAttributes,
    table,
    tableCell,
    doxygenParam,
    vantorelCitation,
    vantorelLatex,
    vantorelMermaid,
    blockQuote,
    customBlock,
    document,
    thematicBreak,
    unorderedList,
    paragraph,
    lineBreak,
    softBreak,
    strong,
    strikethrough,
    tableHead,
    tableBody,
    tableRow,
    doxygenDiscussion,
    doxygenNote,
    doxygenAbstract,
    doxygenReturns,
};

inline constexpr int rawMarkupKindCount = 38;

// The kind's case name ("codeBlock").
std::string_view rawMarkupKindName(RawMarkupKind kind);
// The unqualified name of the node type that wraps the kind ("CodeBlock", "Cell" for table cells).
std::string_view markupTypeName(RawMarkupKind kind);
