/*
 * Builds one list row from a prefix label and a container for the item's blocks. Only the fixed
 * geometry is set here; the label's text and the container's content are filled in by the list
 * that owns the row.
 */
#include "src/Views/UIKit/Markdown/Nodes/ListNodeItemView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

using namespace UIKit;

template <MarkdownAdapter Adapter>
ListNodeItemView<Adapter>::ListNodeItemView(std::shared_ptr<AgentMessageContext> context, bool isOrdered,
                                            int nestingLevel)
    : lb_(UILabel::make()),
      inner_(NormalContainerNodeView<Adapter>::make(
          context, NormalContainerNodeView<Adapter>::FlatKind::children, nestingLevel)),
      context_(std::move(context)) {
    using ::Layout::FlexEdge;
    const bool rightToLeft = isRightToLeftLayout();
    // The flex edges are physical sides, so leading and trailing are swapped by hand to match the
    // reversed row.
    const FlexEdge leading = rightToLeft ? FlexEdge::right : FlexEdge::left;
    const FlexEdge trailing = rightToLeft ? FlexEdge::left : FlexEdge::right;
    ViewFlexLayout::of(*this).direction(flexRowDirection()).alignItems(::Layout::FlexAlign::start);
    // The label is one body line high and aligned to the top, which keeps it beside the item's
    // first line. Left to right, a bullet gets 3 on its left and 5 on its right, a number 0 and 5.
    ViewFlexLayout::of(*lb_)
        .height(Adapter::config().bodyLineHeight)
        .margin(leading, isOrdered ? 0 : 3)
        .margin(trailing, 5);
    ViewFlexLayout::of(*inner_).shrink(1).grow(1);
    addSubview(lb_);
    addSubview(inner_);
}

template class ListNodeItemView<ResponseMarkdownAdapter>;
template class ListNodeItemView<ThinkingMarkdownAdapter>;
