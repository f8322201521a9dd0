/*
 * Lays a narrow bar and a container side by side and passes each loaded node on to the container,
 * which renders the quoted blocks. The bar itself never depends on the markup.
 */
#include "src/Views/UIKit/Markdown/Nodes/BlockQuoteNodeView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

template <MarkdownAdapter Adapter>
BlockQuoteNodeView<Adapter>::BlockQuoteNodeView(std::shared_ptr<AgentMessageContext> context,
                                                int nestingLevel)
    : leadingBar_(UIView::make()),
      contentView_(NormalContainerNodeView<Adapter>::make(
          context, NormalContainerNodeView<Adapter>::FlatKind::quoteChildren, nestingLevel)),
      context_(std::move(context)) {
    leadingBar_->setBackgroundColor(Palette::blockquoteBar());
    leadingBar_->layer()->cornerRadius = 1.5;
    ViewFlexLayout::of(*this).direction(flexRowDirection());
    // Stretching gives the bar the height of the quoted blocks. The margin of 10 goes on the side
    // that faces them: the right normally, the left when the row is reversed. The direction is
    // read once, at construction.
    ViewFlexLayout::of(*leadingBar_)
        .width(3)
        .alignSelf(::Layout::FlexAlign::stretch)
        .margin(isRightToLeftLayout() ? ::Layout::FlexEdge::left : ::Layout::FlexEdge::right, 10);
    // Takes the width the bar leaves, and may shrink to it so that long text does not push past
    // the row.
    ViewFlexLayout::of(*contentView_).shrink(1).grow(1);
    addSubview(leadingBar_);
    addSubview(contentView_);
}

template <MarkdownAdapter Adapter>
UIView& BlockQuoteNodeView<Adapter>::load(const Markup& markup, const DocumentContext& documentContext) {
    contentView_->load(markup, documentContext);
    return *this;
}

template class BlockQuoteNodeView<ResponseMarkdownAdapter>;
template class BlockQuoteNodeView<ThinkingMarkdownAdapter>;
