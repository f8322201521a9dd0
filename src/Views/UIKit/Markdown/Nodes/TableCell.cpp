/*
 * Wraps a plain-text view in fixed margins, taking them off the offered size before measuring and
 * adding them back to the result. The static measuring and preparing functions do the same without
 * a cell. All three must agree, or a text prepared ahead would be set for another size than the
 * one measured later.
 */
#include "src/Views/UIKit/Markdown/Nodes/TableCell.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ScreenMetrics.hpp"

using namespace UIKit;

CGFloat tableBorderWidth() {
    return hairlineWidth();
}

// inner_ is declared before context_, so it is made from the pointer before that is moved away;
// swapping the members would pass make a null context.
template <MarkdownAdapter Adapter>
TableCell<Adapter>::TableCell(std::shared_ptr<AgentMessageContext> context)
    : inner_(PlainTextNodeView<Adapter>::make(context)), context_(std::move(context)) {
    ViewFlexLayout::of(*inner_).margin(verticalMargin, horizontalMargin, verticalMargin, horizontalMargin);
    addSubview(inner_);
}

template <MarkdownAdapter Adapter>
void TableCell<Adapter>::setText(const NSAttributedString& text) {
    inner_->loadText(text);
}

template <MarkdownAdapter Adapter>
CGSize TableCell<Adapter>::sizeThatFits(CGSize size) const {
    // Offered 120 by 50, the text gets 100 by 38; if it needs 80 by 20, the cell is 100 by 32.
    const CGSize inner =
        inner_->sizeThatFits({size.width - 2 * horizontalMargin, size.height - 2 * verticalMargin});
    return {inner.width + 2 * horizontalMargin, inner.height + 2 * verticalMargin};
}

template <MarkdownAdapter Adapter>
CGSize TableCell<Adapter>::fittingSize(const NSAttributedString& text, CGSize size) {
    const CGSize inner = PlainTextNodeView<Adapter>::fittingSize(
        text, {size.width - 2 * horizontalMargin, size.height - 2 * verticalMargin});
    return {inner.width + 2 * horizontalMargin, inner.height + 2 * verticalMargin};
}

template <MarkdownAdapter Adapter>
bool TableCell<Adapter>::prepareFitting(const NSAttributedString& text, CGSize size,
                                        NSLayoutManager::PreparedBatch& batch) {
    return PlainTextNodeView<Adapter>::prepareFitting(
        text, {size.width - 2 * horizontalMargin, size.height - 2 * verticalMargin}, batch);
}

template <MarkdownAdapter Adapter>
void TableCell<Adapter>::themeDidChange() {
    layer()->borderColor = themedCGColor(Palette::borderMarkdown());
}

// The templates' bodies are visible only here, so a further adapter needs its own instantiation.
template class TableCell<ResponseMarkdownAdapter>;
template class TableCell<ThinkingMarkdownAdapter>;
