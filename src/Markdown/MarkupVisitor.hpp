#pragma once

#include "src/Markdown/BlockDirective.hpp"
#include "src/Markdown/BlockQuote.hpp"
#include "src/Markdown/CodeBlock.hpp"
#include "src/Markdown/CustomBlock.hpp"
#include "src/Markdown/CustomInline.hpp"
#include "src/Markdown/Document.hpp"
#include "src/Markdown/DoxygenAbstract.hpp"
#include "src/Markdown/DoxygenDiscussion.hpp"
#include "src/Markdown/DoxygenNote.hpp"
#include "src/Markdown/DoxygenParameter.hpp"
#include "src/Markdown/DoxygenReturns.hpp"
#include "src/Markdown/Emphasis.hpp"
#include "src/Markdown/HTMLBlock.hpp"
#include "src/Markdown/Heading.hpp"
#include "src/Markdown/Image.hpp"
#include "src/Markdown/InlineAttributes.hpp"
#include "src/Markdown/InlineCode.hpp"
#include "src/Markdown/InlineHTML.hpp"
#include "src/Markdown/LineBreak.hpp"
#include "src/Markdown/Link.hpp"
#include "src/Markdown/ListItem.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Markdown/MarkupStop.hpp"
#include "src/Markdown/OrderedList.hpp"
#include "src/Markdown/Paragraph.hpp"
#include "src/Markdown/SoftBreak.hpp"
#include "src/Markdown/Strikethrough.hpp"
#include "src/Markdown/Strong.hpp"
#include "src/Markdown/SymbolLink.hpp"
#include "src/Markdown/Table.hpp"
#include "src/Markdown/TableBody.hpp"
#include "src/Markdown/TableCell.hpp"
#include "src/Markdown/TableHead.hpp"
#include "src/Markdown/TableRow.hpp"
#include "src/Markdown/Text.hpp"
#include "src/Markdown/ThematicBreak.hpp"
#include "src/Markdown/UnorderedList.hpp"
#include "src/Markdown/VantorelCitation.hpp"
#include "src/Markdown/VantorelLatex.hpp"
#include "src/Markdown/VantorelMermaid.hpp"

// The visitor of the syntax tree: one operation per node type, each falling back to `defaultVisit`.
// A visitor is used by one thread at a time and may change its own state while it visits.
template <class Result>
class MarkupVisitor {
  public:
    using ResultType = Result;

    virtual ~MarkupVisitor() = default;

    // The fallback of every per-type operation a visitor does not define.
    virtual Result defaultVisit(const Markup& markup) = 0;
    // Hands the node to the operation of its own type.
    virtual Result visit(const Markup& markup) { return markup.accept(*this); }

    virtual Result visitBlockQuote(const BlockQuote& node) { return defaultVisit(node); }
    virtual Result visitCodeBlock(const CodeBlock& node) { return defaultVisit(node); }
    virtual Result visitCustomBlock(const CustomBlock& node) { return defaultVisit(node); }
    virtual Result visitDocument(const Document& node) { return defaultVisit(node); }
    virtual Result visitHeading(const Heading& node) { return defaultVisit(node); }
    virtual Result visitThematicBreak(const ThematicBreak& node) { return defaultVisit(node); }
    virtual Result visitHTMLBlock(const HTMLBlock& node) { return defaultVisit(node); }
    virtual Result visitListItem(const ListItem& node) { return defaultVisit(node); }
    virtual Result visitOrderedList(const OrderedList& node) { return defaultVisit(node); }
    virtual Result visitUnorderedList(const UnorderedList& node) { return defaultVisit(node); }
    virtual Result visitParagraph(const Paragraph& node) { return defaultVisit(node); }
    virtual Result visitBlockDirective(const BlockDirective& node) { return defaultVisit(node); }
    virtual Result visitInlineCode(const InlineCode& node) { return defaultVisit(node); }
    virtual Result visitCustomInline(const CustomInline& node) { return defaultVisit(node); }
    virtual Result visitEmphasis(const Emphasis& node) { return defaultVisit(node); }
    virtual Result visitImage(const Image& node) { return defaultVisit(node); }
    virtual Result visitInlineHTML(const InlineHTML& node) { return defaultVisit(node); }
    virtual Result visitLineBreak(const LineBreak& node) { return defaultVisit(node); }
    virtual Result visitLink(const Link& node) { return defaultVisit(node); }
    virtual Result visitSoftBreak(const SoftBreak& node) { return defaultVisit(node); }
    virtual Result visitStrong(const Strong& node) { return defaultVisit(node); }
    virtual Result visitText(const Text& node) { return defaultVisit(node); }
    virtual Result visitStrikethrough(const Strikethrough& node) { return defaultVisit(node); }
    virtual Result visitTable(const Table& node) { return defaultVisit(node); }
    virtual Result visitTableHead(const Table::Head& node) { return defaultVisit(node); }
    virtual Result visitTableBody(const Table::Body& node) { return defaultVisit(node); }
    virtual Result visitTableRow(const Table::Row& node) { return defaultVisit(node); }
    virtual Result visitTableCell(const Table::Cell& node) { return defaultVisit(node); }
    virtual Result visitSymbolLink(const SymbolLink& node) { return defaultVisit(node); }
    virtual Result visitInlineAttributes(const InlineAttributes& node) { return defaultVisit(node); }
    virtual Result visitDoxygenDiscussion(const DoxygenDiscussion& node) { return defaultVisit(node); }
    virtual Result visitDoxygenNote(const DoxygenNote& node) { return defaultVisit(node); }
    virtual Result visitDoxygenAbstract(const DoxygenAbstract& node) { return defaultVisit(node); }
    virtual Result visitDoxygenParameter(const DoxygenParameter& node) { return defaultVisit(node); }
    virtual Result visitDoxygenReturns(const DoxygenReturns& node) { return defaultVisit(node); }
    virtual Result visitVantorelCitation(const VantorelCitation& node) { return defaultVisit(node); }
    virtual Result visitVantorelLatex(const VantorelLatex& node) { return defaultVisit(node); }
    virtual Result visitVantorelMermaid(const VantorelMermaid& node) { return defaultVisit(node); }
};

// Dispatch by the node's own type (never by its raw kind).
template <class Result>
Result Markup::accept(MarkupVisitor<Result>& visitor) const {
    switch (markupKind()) {
        case RawMarkupKind::blockQuote:
            return visitor.visitBlockQuote(static_cast<const BlockQuote&>(*this));
        case RawMarkupKind::codeBlock:
            return visitor.visitCodeBlock(static_cast<const CodeBlock&>(*this));
        case RawMarkupKind::customBlock:
            return visitor.visitCustomBlock(static_cast<const CustomBlock&>(*this));
        case RawMarkupKind::document:
            return visitor.visitDocument(static_cast<const Document&>(*this));
        case RawMarkupKind::heading:
            return visitor.visitHeading(static_cast<const Heading&>(*this));
        case RawMarkupKind::thematicBreak:
            return visitor.visitThematicBreak(static_cast<const ThematicBreak&>(*this));
        case RawMarkupKind::htmlBlock:
            return visitor.visitHTMLBlock(static_cast<const HTMLBlock&>(*this));
        case RawMarkupKind::listItem:
            return visitor.visitListItem(static_cast<const ListItem&>(*this));
        case RawMarkupKind::orderedList:
            return visitor.visitOrderedList(static_cast<const OrderedList&>(*this));
        case RawMarkupKind::unorderedList:
            return visitor.visitUnorderedList(static_cast<const UnorderedList&>(*this));
        case RawMarkupKind::paragraph:
            return visitor.visitParagraph(static_cast<const Paragraph&>(*this));
        case RawMarkupKind::blockDirective:
            return visitor.visitBlockDirective(static_cast<const BlockDirective&>(*this));
        case RawMarkupKind::inlineCode:
            return visitor.visitInlineCode(static_cast<const InlineCode&>(*this));
        case RawMarkupKind::customInline:
            return visitor.visitCustomInline(static_cast<const CustomInline&>(*this));
        case RawMarkupKind::emphasis:
            return visitor.visitEmphasis(static_cast<const Emphasis&>(*this));
        case RawMarkupKind::image:
            return visitor.visitImage(static_cast<const Image&>(*this));
        case RawMarkupKind::inlineHTML:
            return visitor.visitInlineHTML(static_cast<const InlineHTML&>(*this));
        case RawMarkupKind::lineBreak:
            return visitor.visitLineBreak(static_cast<const LineBreak&>(*this));
        case RawMarkupKind::link:
            return visitor.visitLink(static_cast<const Link&>(*this));
        case RawMarkupKind::softBreak:
            return visitor.visitSoftBreak(static_cast<const SoftBreak&>(*this));
        case RawMarkupKind::strong:
            return visitor.visitStrong(static_cast<const Strong&>(*this));
        case RawMarkupKind::text:
            return visitor.visitText(static_cast<const Text&>(*this));
        case RawMarkupKind::strikethrough:
            return visitor.visitStrikethrough(static_cast<const Strikethrough&>(*this));
        case RawMarkupKind::table:
            return visitor.visitTable(static_cast<const Table&>(*this));
        case RawMarkupKind::tableHead:
            return visitor.visitTableHead(static_cast<const Table::Head&>(*this));
        case RawMarkupKind::tableBody:
            return visitor.visitTableBody(static_cast<const Table::Body&>(*this));
        case RawMarkupKind::tableRow:
            return visitor.visitTableRow(static_cast<const Table::Row&>(*this));
        case RawMarkupKind::tableCell:
            return visitor.visitTableCell(static_cast<const Table::Cell&>(*this));
        case RawMarkupKind::symbolLink:
            return visitor.visitSymbolLink(static_cast<const SymbolLink&>(*this));
        case RawMarkupKind::inlineAttributes:
            return visitor.visitInlineAttributes(static_cast<const InlineAttributes&>(*this));
        case RawMarkupKind::doxygenDiscussion:
            return visitor.visitDoxygenDiscussion(static_cast<const DoxygenDiscussion&>(*this));
        case RawMarkupKind::doxygenNote:
            return visitor.visitDoxygenNote(static_cast<const DoxygenNote&>(*this));
        case RawMarkupKind::doxygenAbstract:
            return visitor.visitDoxygenAbstract(static_cast<const DoxygenAbstract&>(*this));
        case RawMarkupKind::doxygenParam:
            return visitor.visitDoxygenParameter(static_cast<const DoxygenParameter&>(*this));
        case RawMarkupKind::doxygenReturns:
            return visitor.visitDoxygenReturns(static_cast<const DoxygenReturns&>(*this));
        case RawMarkupKind::vantorelCitation:
            return visitor.visitVantorelCitation(static_cast<const VantorelCitation&>(*this));
        case RawMarkupKind::vantorelLatex:
            return visitor.visitVantorelLatex(static_cast<const VantorelLatex&>(*this));
        case RawMarkupKind::vantorelMermaid:
            return visitor.visitVantorelMermaid(static_cast<const VantorelMermaid&>(*this));
    }
    markupStop("Markdown/Markup", "Unknown node type");
}
