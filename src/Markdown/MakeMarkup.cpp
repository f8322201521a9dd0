/*
 * Turns an untyped raw node into the typed node class for its kind. The switch picks the class and
 * make boxes it on the heap, moving the data in, so identifier, index and parent pass through
 * untouched. Child lookup, iteration and rebuilding in Markup all end here, so a raw kind needs a
 * case in this switch before any node of that kind can be reached.
 */
#include "src/Markdown/MakeMarkup.hpp"

#include "src/Markdown/MarkupVisitor.hpp"

namespace {
// Node needs a public constructor from MarkupData, as make_shared calls it from outside the class.
template <class Node>
MarkupPtr make(MarkupData data) {
    // The result converts to a pointer to const Markup, so holders share one box that they cannot
    // change through it.
    return std::make_shared<const Node>(std::move(data));
}
}  // namespace

MarkupPtr makeMarkup(MarkupData data) {
    // The raw pointer is followed without a test, so it must not be null. The kind is read here
    // before a case moves data away, and as each case returns, data is moved once at most.
    switch (data.raw.markup->data().kind()) {
        case RawMarkupKind::codeBlock:
            return make<CodeBlock>(std::move(data));
        case RawMarkupKind::heading:
            return make<Heading>(std::move(data));
        case RawMarkupKind::htmlBlock:
            return make<HTMLBlock>(std::move(data));
        case RawMarkupKind::listItem:
            return make<ListItem>(std::move(data));
        case RawMarkupKind::orderedList:
            return make<OrderedList>(std::move(data));
        case RawMarkupKind::blockDirective:
            return make<BlockDirective>(std::move(data));
        case RawMarkupKind::inlineCode:
            return make<InlineCode>(std::move(data));
        case RawMarkupKind::customInline:
            return make<CustomInline>(std::move(data));
        case RawMarkupKind::emphasis:
            return make<Emphasis>(std::move(data));
        case RawMarkupKind::image:
            return make<Image>(std::move(data));
        case RawMarkupKind::inlineHTML:
            return make<InlineHTML>(std::move(data));
        // The class must match the payload: a Link wrapped around another kind would stop the
        // program as soon as its destination was read.
        case RawMarkupKind::link:
            return make<Link>(std::move(data));
        case RawMarkupKind::text:
            return make<Text>(std::move(data));
        case RawMarkupKind::symbolLink:
            return make<SymbolLink>(std::move(data));
        case RawMarkupKind::inlineAttributes:
            return make<InlineAttributes>(std::move(data));
        case RawMarkupKind::table:
            return make<Table>(std::move(data));
        // Table parts are classes nested in Table, but each has a raw kind of its own and is boxed
        // like any other node.
        case RawMarkupKind::tableCell:
            return make<Table::Cell>(std::move(data));
        case RawMarkupKind::doxygenParam:
            return make<DoxygenParameter>(std::move(data));
        case RawMarkupKind::vantorelCitation:
            return make<VantorelCitation>(std::move(data));
        case RawMarkupKind::vantorelLatex:
            return make<VantorelLatex>(std::move(data));
        case RawMarkupKind::vantorelMermaid:
            return make<VantorelMermaid>(std::move(data));
        case RawMarkupKind::blockQuote:
            return make<BlockQuote>(std::move(data));
        case RawMarkupKind::customBlock:
            return make<CustomBlock>(std::move(data));
        case RawMarkupKind::document:
            return make<Document>(std::move(data));
        case RawMarkupKind::thematicBreak:
            return make<ThematicBreak>(std::move(data));
        case RawMarkupKind::unorderedList:
            return make<UnorderedList>(std::move(data));
        case RawMarkupKind::paragraph:
            return make<Paragraph>(std::move(data));
        case RawMarkupKind::lineBreak:
            return make<LineBreak>(std::move(data));
        case RawMarkupKind::softBreak:
            return make<SoftBreak>(std::move(data));
        case RawMarkupKind::strong:
            return make<Strong>(std::move(data));
        case RawMarkupKind::strikethrough:
            return make<Strikethrough>(std::move(data));
        case RawMarkupKind::tableHead:
            return make<Table::Head>(std::move(data));
        case RawMarkupKind::tableBody:
            return make<Table::Body>(std::move(data));
        case RawMarkupKind::tableRow:
            return make<Table::Row>(std::move(data));
        case RawMarkupKind::doxygenDiscussion:
            return make<DoxygenDiscussion>(std::move(data));
        case RawMarkupKind::doxygenNote:
            return make<DoxygenNote>(std::move(data));
        case RawMarkupKind::doxygenAbstract:
            return make<DoxygenAbstract>(std::move(data));
        case RawMarkupKind::doxygenReturns:
            return make<DoxygenReturns>(std::move(data));
    }
    // Reached only by a kind without a case above. The switch has no default, which lets a
    // compiler that checks enum switches point out a kind that was left out.
    markupStop("Markdown/MakeMarkup", "Unknown raw markup kind");
}
