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

#include "src/Markdown/MarkupVisitOperations.hpp"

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

    // visitBlockQuote(const BlockQuote&) through visitVantorelMermaid(const VantorelMermaid&), one per node
    // type in the order of VT_MARKUP_NODE_TYPES.
#define VT_MARKUP_VISIT_DEFAULT(Name, Type, kind)  \
    virtual Result visit##Name(const Type& node) { \
        return defaultVisit(node);                 \
    }
    VT_MARKUP_NODE_TYPES(VT_MARKUP_VISIT_DEFAULT)
#undef VT_MARKUP_VISIT_DEFAULT
};

// Dispatch by the node's own type (never by its raw kind).
template <class Result>
Result Markup::accept(MarkupVisitor<Result>& visitor) const {
    switch (markupKind()) {
#define VT_MARKUP_ACCEPT(Name, Type, kind) \
    case RawMarkupKind::kind:              \
        return visitor.visit##Name(static_cast<const Type&>(*this));
        VT_MARKUP_NODE_TYPES(VT_MARKUP_ACCEPT)
#undef VT_MARKUP_ACCEPT
    }
    markupStop("Markdown/Markup", "Unknown node type");
}
