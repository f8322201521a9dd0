/*
 * Turns one container's Markdown node into an ordered column of node views, taking views from
 * per-kind caches instead of building new ones. Every update goes through `reconcile`, which walks
 * the flattened results in order, takes the next view of the matching kind, loads it where there
 * is something to load, and appends it to `views_`. A plain update replaces the whole column; a
 * streamed update leaves a leading run of views alone and reconciles what follows. `streamed_`
 * carries state from one streamed update to the next, so a plain update resets it before touching
 * the column.
 */
#include "src/Views/UIKit/Markdown/MarkupCache.hpp"

#include "src/Views/UIKit/Markdown/MarkupFlatter.hpp"
#include "src/Views/UIKit/Markdown/Nodes/BlockCodeNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/BlockLatexNode.hpp"
#include "src/Views/UIKit/Markdown/Nodes/BlockQuoteNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/OrderedListNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ThematicBreakNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/UnorderedListNodeView.hpp"

template <MarkdownAdapter Adapter>
std::shared_ptr<UIKit::UIView> MarkupCache<Adapter>::ItemView::view() const {
    // `std::visit` needs one return type for all alternatives, so the lambda names the base
    // pointer and each held pointer converts to it.
    return std::visit([](const auto& v) -> std::shared_ptr<UIKit::UIView> { return v; }, value);
}

// Views of the quotes and lists of this container hold containers one level deeper.
template <MarkdownAdapter Adapter>
MarkupCache<Adapter>::MarkupCache(std::shared_ptr<AgentMessageContext> context, FlatKind flatKind,
                                  int nestingLevel)
    : blockQuoteViewCache_(makeMarkdownViewCache<BlockQuoteNodeView<Adapter>>(context, nestingLevel + 1)),
      textViewCache_(makeMarkdownViewCache<PlainTextNodeView<Adapter>>(context)),
      blockLatexViewCache_(makeMarkdownViewCache<BlockLatexNode<Adapter>>(context)),
      mermaidViewCache_(makeMarkdownViewCache<MermaidView<Adapter>>(context)),
      thematicBreakViewCache_(makeMarkdownViewCache<ThematicBreakNodeView<Adapter>>(context)),
      orderedListViewCache_(makeMarkdownViewCache<OrderedListNodeView<Adapter>>(context, nestingLevel + 1)),
      unorderedListViewCache_(
          makeMarkdownViewCache<UnorderedListNodeView<Adapter>>(context, nestingLevel + 1)),
      tableViewCache_(makeMarkdownViewCache<TableNodeView<Adapter>>(context)),
      blockCodeViewCache_(makeMarkdownViewCache<BlockCodeNodeView<Adapter>>(context)),
      flatKind_(flatKind),
      nestingLevel_(nestingLevel),
      context_(std::move(context)) {}

// Defined here because the header merely forward-declares the node view classes, while this file
// includes their definitions, so the caches are destroyed where those types are complete.
template <MarkdownAdapter Adapter>
MarkupCache<Adapter>::~MarkupCache() = default;

// Const, and separate from `reconcile`: flattening reads the node and the context and leaves the
// views alone.
template <MarkdownAdapter Adapter>
std::vector<MarkupFlatResult> MarkupCache<Adapter>::flat(const Markup& markup,
                                                         const DocumentContext& context) const {
    using Flatter = MarkupFlatter<Adapter>;
    // There is no `default`, so a compiler that checks switches can point here when a flat kind is
    // added.
    switch (flatKind_) {
        case FlatKind::whole:
            return Flatter::flattenWhole(markup, context, nestingLevel_);
        case FlatKind::children:
            return Flatter::flattenChildren(markup, context, nestingLevel_);
        case FlatKind::quoteChildren:
            return Flatter::flattenQuoteChildren(markup, context, nestingLevel_);
    }
    // Reached when `flatKind_` holds none of the three enumerators; the container then shows
    // nothing.
    return {};
}

template <MarkdownAdapter Adapter>
const std::vector<typename MarkupCache<Adapter>::ItemView>& MarkupCache<Adapter>::update(
    const Markup& markup, const DocumentContext& documentContext) {
    return update(flat(markup, documentContext), documentContext);
}

template <MarkdownAdapter Adapter>
const std::vector<typename MarkupCache<Adapter>::ItemView>& MarkupCache<Adapter>::update(
    std::vector<MarkupFlatResult> results, const DocumentContext& documentContext) {
    // The column is about to be rebuilt from results the streamed flattener did not produce, so a
    // kept count based on its earlier state would no longer describe `views_`.
    streamed_.reset();
    // Nothing is kept and the counts per kind are empty, so each loader starts at the first view
    // of its kind and every result is loaded.
    reconcile(0, {}, std::move(results), documentContext);
    return views_;
}

template <MarkdownAdapter Adapter>
std::size_t MarkupCache<Adapter>::update(const VTMarkdownUtils::StreamedMarkdownUpdate& update,
                                         const DocumentContext& documentContext, bool continues) {
    // The streamed flattener handles a document flattened whole. A list item or quote takes the
    // plain path, and 0 tells the caller that no leading view may be taken as unchanged.
    if (flatKind_ != FlatKind::whole) {
        this->update(update.document, documentContext);
        return 0;
    }
    // Views are loaded with the noting context too: quotes, lists and tables resolve citations
    // of their own.
    const DocumentContext noting = streamed_.recording(documentContext);
    auto step = streamed_.flatten(update.document, update.settledBlockCount, noting, documentContext,
                                  continues, nestingLevel_);
    reconcile(step.kept, step.keptKinds, std::move(step.results), noting);
    // The move above took the results but not this count, which is still valid to return.
    return step.kept;
}

template <MarkdownAdapter Adapter>
void MarkupCache<Adapter>::reconcile(std::size_t kept, const KindCounts& keptKinds,
                                     std::vector<MarkupFlatResult> results,
                                     const DocumentContext& documentContext) {
    using Case = MarkupFlatResult::Case;
    // The numeric value of a result kind is its index into the counts, so the order of `Case` and
    // the layout of `KindCounts` must agree.
    const auto keptOf = [&](Case kind) { return keptKinds[static_cast<std::size_t>(kind)]; };
    // Each loader skips the views its kind has in the kept run. If that run is text, table, text,
    // the text loader starts after two views and the table loader after one, so the next text
    // result takes the third text view, not one still on show.
    auto blockQuotes = blockQuoteViewCache_.loader(keptOf(Case::blockQuote));
    auto texts = textViewCache_.loader(keptOf(Case::text));
    auto latexes = blockLatexViewCache_.loader(keptOf(Case::latex));
    auto mermaids = mermaidViewCache_.loader(keptOf(Case::mermaid));
    auto thematicBreaks = thematicBreakViewCache_.loader(keptOf(Case::thematicBreak));
    auto orderedLists = orderedListViewCache_.loader(keptOf(Case::orderedList));
    auto unorderedLists = unorderedListViewCache_.loader(keptOf(Case::unorderedList));
    auto tables = tableViewCache_.loader(keptOf(Case::table));
    auto codeBlocks = blockCodeViewCache_.loader(keptOf(Case::codeBlock));

    // The clamp keeps the iterator within the vector when `kept` exceeds its size. With five views
    // and three kept, the last two entries go; their views can still be handed out again by the
    // loaders.
    views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(std::min(kept, views_.size())), views_.end());
    for (const auto& result : results) {
        switch (result.kind()) {
            case Case::text: {
                auto view = texts.dequeue();
                // Prose arrives fully styled, with its citations already resolved, so this view
                // needs no document context.
                view->loadText(result.textValue());
                views_.emplace_back(view);
                break;
            }
            case Case::latex: {
                auto view = latexes.dequeue();
                view->loadLatex(result.latexSource());
                views_.emplace_back(view);
                break;
            }
            case Case::mermaid: {
                auto view = mermaids.dequeue();
                view->load(*result.nodeValue(), documentContext);
                views_.emplace_back(view);
                break;
            }
            case Case::blockQuote: {
                auto view = blockQuotes.dequeue();
                view->load(*result.nodeValue(), documentContext);
                views_.emplace_back(view);
                break;
            }
            case Case::thematicBreak:
                // A thematic break has no content to load; taking the view is enough.
                views_.emplace_back(thematicBreaks.dequeue());
                break;
            case Case::orderedList: {
                auto view = orderedLists.dequeue();
                view->load(*result.nodeValue(), documentContext);
                views_.emplace_back(view);
                break;
            }
            case Case::unorderedList: {
                auto view = unorderedLists.dequeue();
                view->load(*result.nodeValue(), documentContext);
                views_.emplace_back(view);
                break;
            }
            case Case::table: {
                auto view = tables.dequeue();
                view->load(*result.nodeValue(), documentContext);
                views_.emplace_back(view);
                break;
            }
            case Case::codeBlock: {
                auto view = codeBlocks.dequeue();
                view->load(*result.nodeValue(), documentContext);
                views_.emplace_back(view);
                break;
            }
        }
    }

    // Runs after the loop and for every kind, including those without a result this time: a kind
    // that has vanished from the document still has surplus views that must leave the container.
    blockQuotes.finish();
    texts.finish();
    latexes.finish();
    mermaids.finish();
    thematicBreaks.finish();
    orderedLists.finish();
    unorderedLists.finish();
    tables.finish();
    codeBlocks.finish();
}

// The member templates are defined in this file, so other files can link against the adapters
// instantiated here; a new adapter needs its own line.
template class MarkupCache<ResponseMarkdownAdapter>;
template class MarkupCache<ThinkingMarkdownAdapter>;
