/*
 * Fills a table row from parallel lists of texts and column widths, and finds the cell for a
 * touch. A load goes through the texts by position, taking cells from items_ while they last and
 * making the rest, then puts the new list in place of items_. The next load and the hit test both
 * read that list.
 */
#include "src/Views/UIKit/Markdown/Nodes/TableRowView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

template <MarkdownAdapter Adapter>
TableRowView<Adapter>::TableRowView(std::shared_ptr<AgentMessageContext> context)
    : context_(std::move(context)) {}

template <MarkdownAdapter Adapter>
void TableRowView<Adapter>::load(const std::vector<NSAttributedString>& cells,
                                 const std::vector<CGFloat>& widths) {
    const std::size_t n = cells.size();
    std::vector<std::shared_ptr<TableCell<Adapter>>> cellViews;
    cellViews.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<TableCell<Adapter>> cell;
        if (i < items_.size()) {
            cell = items_[i];
            cell->setText(cells[i]);
        } else {
            cell = std::make_shared<TableCell<Adapter>>(context_);
            cell->layer()->borderColor = themedCGColor(Palette::borderMarkdown());
            // Neighbouring cells each draw half of the line between them, so a shared edge comes
            // to the full width.
            cell->layer()->borderWidth = tableBorderWidth() / 2;
            cell->setContentMode(UIViewContentMode::center);
            cell->setText(cells[i]);
            ViewFlexLayout::of(*cell);
            addSubview(cell);
        }
        // Set again on reused cells too, since the share depends on the count: 4 cells get 25
        // percent each, 5 get 20.
        auto& node =
            ViewFlexLayout::of(*cell).width(::Layout::FlexLength::percent(100.0 / static_cast<double>(n)));
        if (i < widths.size())
            node.minWidth(widths[i]);
        else
            node.minWidth(::Layout::FlexLength::automatic());
        cellViews.push_back(std::move(cell));
    }
    // Must run before items_ is replaced, while the old list still holds the surplus: going from 5
    // cells to 3 removes those at 3 and 4.
    for (std::size_t i = n; i < items_.size(); ++i) items_[i]->removeFromSuperview();
    items_ = std::move(cellViews);
}

template <MarkdownAdapter Adapter>
std::shared_ptr<UIView> TableRowView<Adapter>::hitTest(CGPoint point, const UIEvent* event) {
    if (auto hit = UIView::hitTest(point, event)) return hit;
    // Only x is compared, both edges included, so on a shared edge the earlier cell wins. Its
    // answer is returned even when null.
    for (const auto& cell : items_) {
        const CGRect f = cell->frame();
        if (point.x >= f.minX() && point.x <= f.maxX())
            return cell->hitTest(convertPointTo(point, cell.get()), event);
    }
    return nullptr;
}

template class TableRowView<ResponseMarkdownAdapter>;
template class TableRowView<ThinkingMarkdownAdapter>;
