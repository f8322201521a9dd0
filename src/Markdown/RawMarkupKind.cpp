/*
 * Maps a node kind to its two names through one constant table indexed by the enum's numeric
 * value. Both lookups read the same entry, so the table's order has to follow the enum's order
 * exactly.
 */
#include "src/Markdown/RawMarkupKind.hpp"

#include <array>

namespace {
// The two names differ by more than the capital letter for some kinds: `tableCell` pairs with
// "Cell", `htmlBlock` with "HTMLBlock".
struct KindNames {
    std::string_view caseName;
    std::string_view typeName;
};

// A kind added or moved in the enum must be added or moved here at the same position. An entry too
// many does not compile, but one too few leaves the last names empty, and swapped entries give
// wrong names silently.
constexpr std::array<KindNames, rawMarkupKindCount> kindNames{{
    {"codeBlock", "CodeBlock"},
    {"heading", "Heading"},
    {"htmlBlock", "HTMLBlock"},
    {"listItem", "ListItem"},
    {"orderedList", "OrderedList"},
    {"blockDirective", "BlockDirective"},
    {"inlineCode", "InlineCode"},
    {"customInline", "CustomInline"},
    {"emphasis", "Emphasis"},
    {"image", "Image"},
    {"inlineHTML", "InlineHTML"},
    {"link", "Link"},
    {"text", "Text"},
    {"symbolLink", "SymbolLink"},
    {"inlineAttributes", "InlineAttributes"},
    {"table", "Table"},
    {"tableCell", "Cell"},
    {"doxygenParam", "DoxygenParameter"},
    {"vantorelCitation", "VantorelCitation"},
    {"vantorelLatex", "VantorelLatex"},
    {"vantorelMermaid", "VantorelMermaid"},
    {"blockQuote", "BlockQuote"},
    {"customBlock", "CustomBlock"},
    {"document", "Document"},
    {"thematicBreak", "ThematicBreak"},
    {"unorderedList", "UnorderedList"},
    {"paragraph", "Paragraph"},
    {"lineBreak", "LineBreak"},
    {"softBreak", "SoftBreak"},
    {"strong", "Strong"},
    {"strikethrough", "Strikethrough"},
    {"tableHead", "Head"},
    {"tableBody", "Body"},
    {"tableRow", "Row"},
    {"doxygenDiscussion", "DoxygenDiscussion"},
    {"doxygenNote", "DoxygenNote"},
    {"doxygenAbstract", "DoxygenAbstract"},
    {"doxygenReturns", "DoxygenReturns"},
}};
}  // namespace

// `tableCell` has the value 16, so entry 16 gives "tableCell". There is no bounds check: `kind`
// must be one of the declared enumerators.
std::string_view rawMarkupKindName(RawMarkupKind kind) {
    return kindNames[static_cast<std::size_t>(kind)].caseName;
}

std::string_view markupTypeName(RawMarkupKind kind) {
    return kindNames[static_cast<std::size_t>(kind)].typeName;
}
