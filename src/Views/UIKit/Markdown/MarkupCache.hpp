#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "platform/uikit/UIView.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdownUpdate.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/MarkdownViewCache.hpp"
#include "src/Views/UIKit/Markdown/MarkupFlatResult.hpp"
#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/Views/UIKit/Markdown/StreamedMarkupFlatter.hpp"

template <MarkdownAdapter Adapter>
class BlockQuoteNodeView;
template <MarkdownAdapter Adapter>
class PlainTextNodeView;
template <MarkdownAdapter Adapter>
class BlockLatexNode;
template <MarkdownAdapter Adapter>
class MermaidView;
template <MarkdownAdapter Adapter>
class ThematicBreakNodeView;
template <MarkdownAdapter Adapter>
class OrderedListNodeView;
template <MarkdownAdapter Adapter>
class UnorderedListNodeView;
template <MarkdownAdapter Adapter>
class TableNodeView;
template <MarkdownAdapter Adapter>
class BlockCodeNodeView;

// The node views of one container, reused from one version of its document to the next: views are
// kept per kind, and the k-th block of a kind in the new version gets the k-th view of that kind
// from the previous one, whatever lies between. New views are made only for a kind that occurs more
// often than before; the surplus ones of a kind that occurs less often leave the container. Each
// container (the root of a fragment, and the one inside every quote and list item) has its own.
// Main thread only.
template <MarkdownAdapter Adapter>
class MarkupCache {
  public:
    // How the container's node is flattened.
    enum class FlatKind {
        whole,          // the node itself (a fragment's document)
        children,       // each child, one after the other (a list item)
        quoteChildren,  // a block quote's children, with separators; nothing for any other node
    };

    // One node view of the column, tagged with its kind.
    class ItemView {
      public:
        using Value = std::variant<
            std::shared_ptr<BlockQuoteNodeView<Adapter>>, std::shared_ptr<PlainTextNodeView<Adapter>>,
            std::shared_ptr<BlockLatexNode<Adapter>>, std::shared_ptr<MermaidView<Adapter>>,
            std::shared_ptr<ThematicBreakNodeView<Adapter>>, std::shared_ptr<OrderedListNodeView<Adapter>>,
            std::shared_ptr<UnorderedListNodeView<Adapter>>, std::shared_ptr<TableNodeView<Adapter>>,
            std::shared_ptr<BlockCodeNodeView<Adapter>>>;
        explicit ItemView(Value value) : value(std::move(value)) {}
        Value value;
        // The held view, whatever its kind.
        std::shared_ptr<UIKit::UIView> view() const;
    };

    // `nestingLevel`: how many quotes and list items the container sits in.
    MarkupCache(std::shared_ptr<AgentMessageContext> context, FlatKind flatKind, int nestingLevel = 0);
    ~MarkupCache();
    MarkupCache(const MarkupCache&) = delete;
    MarkupCache& operator=(const MarkupCache&) = delete;

    // Flattens the node as the flat kind says and reconciles the results with the views.
    const std::vector<ItemView>& update(const Markup& markup, const DocumentContext& documentContext);
    const std::vector<ItemView>& update(std::vector<MarkupFlatResult> results,
                                        const DocumentContext& documentContext);
    // The same for an update of a streamed document, flattened whole (a fragment's root): the
    // top-level blocks the parse settled are flattened once, and the views of the results that
    // were final already in the last update are neither loaded again nor moved. `continues`:
    // nothing the node views read besides their nodes changed since the last update (see
    // `MarkupViewEnvironment`); when it is false every view is loaded again. Gives how many
    // leading views of `views()` stayed as they were. Another flat kind updates with the document.
    std::size_t update(const VTMarkdownUtils::StreamedMarkdownUpdate& update,
                       const DocumentContext& documentContext, bool continues);

    const std::vector<ItemView>& views() const { return views_; }
    FlatKind flatKind() const { return flatKind_; }
    int nestingLevel() const { return nestingLevel_; }
    const std::shared_ptr<AgentMessageContext>& context() const { return context_; }

  private:
    using KindCounts = typename StreamedMarkupFlatter<Adapter>::KindCounts;

    std::vector<MarkupFlatResult> flat(const Markup& markup, const DocumentContext& documentContext) const;
    // Reconciles the results after the first `kept` views, which stay; `keptKinds` counts them by
    // kind.
    void reconcile(std::size_t kept, const KindCounts& keptKinds, std::vector<MarkupFlatResult> results,
                   const DocumentContext& documentContext);

    MarkdownViewCache<BlockQuoteNodeView<Adapter>> blockQuoteViewCache_;
    MarkdownViewCache<PlainTextNodeView<Adapter>> textViewCache_;
    MarkdownViewCache<BlockLatexNode<Adapter>> blockLatexViewCache_;
    MarkdownViewCache<MermaidView<Adapter>> mermaidViewCache_;
    MarkdownViewCache<ThematicBreakNodeView<Adapter>> thematicBreakViewCache_;
    MarkdownViewCache<OrderedListNodeView<Adapter>> orderedListViewCache_;
    MarkdownViewCache<UnorderedListNodeView<Adapter>> unorderedListViewCache_;
    MarkdownViewCache<TableNodeView<Adapter>> tableViewCache_;
    MarkdownViewCache<BlockCodeNodeView<Adapter>> blockCodeViewCache_;
    std::vector<ItemView> views_;
    StreamedMarkupFlatter<Adapter> streamed_;
    FlatKind flatKind_;
    int nestingLevel_;
    std::shared_ptr<AgentMessageContext> context_;
};
