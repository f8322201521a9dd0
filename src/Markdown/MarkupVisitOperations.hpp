#pragma once

// The per-type operations of the visitors, listed once. Include after the node types (MarkupVisitor.hpp
// does).

// X(Name, Type, kind) for every node type, in the order of the visitor's operations: the operation is
// `visit` + Name, it takes a `Type`, and the node's raw kind is `RawMarkupKind::kind`.
#define VT_MARKUP_NODE_TYPES(X)                                \
    X(BlockQuote, BlockQuote, blockQuote)                      \
    X(CodeBlock, CodeBlock, codeBlock)                         \
    X(CustomBlock, CustomBlock, customBlock)                   \
    X(Document, Document, document)                            \
    X(Heading, Heading, heading)                               \
    X(ThematicBreak, ThematicBreak, thematicBreak)             \
    X(HTMLBlock, HTMLBlock, htmlBlock)                         \
    X(ListItem, ListItem, listItem)                            \
    X(OrderedList, OrderedList, orderedList)                   \
    X(UnorderedList, UnorderedList, unorderedList)             \
    X(Paragraph, Paragraph, paragraph)                         \
    X(BlockDirective, BlockDirective, blockDirective)          \
    X(InlineCode, InlineCode, inlineCode)                      \
    X(CustomInline, CustomInline, customInline)                \
    X(Emphasis, Emphasis, emphasis)                            \
    X(Image, Image, image)                                     \
    X(InlineHTML, InlineHTML, inlineHTML)                      \
    X(LineBreak, LineBreak, lineBreak)                         \
    X(Link, Link, link)                                        \
    X(SoftBreak, SoftBreak, softBreak)                         \
    X(Strong, Strong, strong)                                  \
    X(Text, Text, text)                                        \
    X(Strikethrough, Strikethrough, strikethrough)             \
    X(Table, Table, table)                                     \
    X(TableHead, Table::Head, tableHead)                       \
    X(TableBody, Table::Body, tableBody)                       \
    X(TableRow, Table::Row, tableRow)                          \
    X(TableCell, Table::Cell, tableCell)                       \
    X(SymbolLink, SymbolLink, symbolLink)                      \
    X(InlineAttributes, InlineAttributes, inlineAttributes)    \
    X(DoxygenDiscussion, DoxygenDiscussion, doxygenDiscussion) \
    X(DoxygenNote, DoxygenNote, doxygenNote)                   \
    X(DoxygenAbstract, DoxygenAbstract, doxygenAbstract)       \
    X(DoxygenParameter, DoxygenParameter, doxygenParam)        \
    X(DoxygenReturns, DoxygenReturns, doxygenReturns)          \
    X(VantorelCitation, VantorelCitation, vantorelCitation)    \
    X(VantorelLatex, VantorelLatex, vantorelLatex)             \
    X(VantorelMermaid, VantorelMermaid, vantorelMermaid)

// The node type of each operation by the operation's name: `MarkupVisitNode::TableHead` is `Table::Head`.
namespace MarkupVisitNode {
#define VT_MARKUP_VISIT_NODE(Name, Type, kind) using Name = ::Type;
VT_MARKUP_NODE_TYPES(VT_MARKUP_VISIT_NODE)
#undef VT_MARKUP_VISIT_NODE
}  // namespace MarkupVisitNode

// VT_MARKUP_FOR_EACH(M, c, a, b, ...) is M(c, a) M(c, b) ...; enough rescans for every node type.
#define VT_MARKUP_PARENS ()
#define VT_MARKUP_EXPAND(...) \
    VT_MARKUP_EXPAND3(VT_MARKUP_EXPAND3(VT_MARKUP_EXPAND3(VT_MARKUP_EXPAND3(__VA_ARGS__))))
#define VT_MARKUP_EXPAND3(...) \
    VT_MARKUP_EXPAND2(VT_MARKUP_EXPAND2(VT_MARKUP_EXPAND2(VT_MARKUP_EXPAND2(__VA_ARGS__))))
#define VT_MARKUP_EXPAND2(...) \
    VT_MARKUP_EXPAND1(VT_MARKUP_EXPAND1(VT_MARKUP_EXPAND1(VT_MARKUP_EXPAND1(__VA_ARGS__))))
#define VT_MARKUP_EXPAND1(...) __VA_ARGS__
#define VT_MARKUP_FOR_EACH(macro, context, ...) \
    __VA_OPT__(VT_MARKUP_EXPAND(VT_MARKUP_FOR_EACH_STEP(macro, context, __VA_ARGS__)))
#define VT_MARKUP_FOR_EACH_STEP(macro, context, first, ...) \
    macro(context, first) __VA_OPT__(VT_MARKUP_FOR_EACH_AGAIN VT_MARKUP_PARENS(macro, context, __VA_ARGS__))
#define VT_MARKUP_FOR_EACH_AGAIN() VT_MARKUP_FOR_EACH_STEP

// Inside a walker's class: declares its own operations for the named types (`Paragraph`, `TableCell`);
// every type left out keeps the walker's default.
#define VT_MARKUP_WALKER_VISIT(specifier, Name) void visit##Name(const MarkupVisitNode::Name& node) specifier;
#define VT_MARKUP_WALKER_VISITS(...) VT_MARKUP_FOR_EACH(VT_MARKUP_WALKER_VISIT, override, __VA_ARGS__)

// Beside a walker's operations: defines those of the named types as writing nothing and skipping the
// children.
#define VT_MARKUP_WALKER_SKIP(Walker, Name) \
    void Walker::visit##Name(const MarkupVisitNode::Name&) {}
#define VT_MARKUP_WALKER_SKIPS(Walker, ...) VT_MARKUP_FOR_EACH(VT_MARKUP_WALKER_SKIP, Walker, __VA_ARGS__)
