/*
 * Puts the table's scroller inside a column layout and hands it table nodes; measuring and row
 * making happen in the scroller.
 */
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Markup.hpp"

using namespace UIKit;

template <MarkdownAdapter Adapter>
TableNodeView<Adapter>::TableNodeView(std::shared_ptr<AgentMessageContext> context)
    : inner_(TableNodeViewInnerScroll<Adapter>::make(context)), context_(std::move(context)) {
    ViewFlexLayout::of(*this).direction(::Layout::FlexDirection::column);
    inner_->bounces = false;
    addSubview(inner_);
}

template <MarkdownAdapter Adapter>
UIView& TableNodeView<Adapter>::load(const Markup& markup, const DocumentContext& documentContext) {
    // A node of another kind leaves the grid as last loaded.
    if (markup.rawData().kind() == RawMarkupKind::table) inner_->load(markup, documentContext);
    return *this;
}

// The member bodies are in this source, so each further adapter needs its own instantiation.
template class TableNodeView<ResponseMarkdownAdapter>;
template class TableNodeView<ThinkingMarkdownAdapter>;
