#include "src/Views/UIKit/Markdown/Nodes/TableNodeViewInnerScroll.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Markdown/MarkupFlatter.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

template <MarkdownAdapter Adapter>
TableNodeViewInnerScroll<Adapter>::TableNodeViewInnerScroll(std::shared_ptr<AgentMessageContext> context)
    : widthFitSize{100, std::numeric_limits<CGFloat>::infinity()},
      contentView_(UIView::make()),
      context_(std::move(context)),
      templateNode_(std::make_shared<TableCell<Adapter>>(context_)) {
    ViewFlexLayout::of(*this).width(::Layout::FlexLength::percent(100));
    ViewFlexLayout::of(*contentView_).width(::Layout::FlexLength::percent(100));
    addSubview(contentView_);
    contentView_->layer()->cornerRadius = 8;
    contentView_->setClipsToBounds(true);
    themeDidChange();
}

template <MarkdownAdapter Adapter>
std::shared_ptr<TableNodeViewInnerScroll<Adapter>> TableNodeViewInnerScroll<Adapter>::make(
    std::shared_ptr<AgentMessageContext> context) {
    auto view = std::make_shared<TableNodeViewInnerScroll>(std::move(context));
    view->panGestureRecognizer().delegate = std::static_pointer_cast<UIGestureRecognizerDelegate>(view);
    return view;
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::themeDidChange() {
    contentView_->layer()->borderColor = themedCGColor(Palette::borderMarkdown());
    contentView_->layer()->borderWidth = tableBorderWidth();
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::load(const Markup& table, const DocumentContext& documentContext) {
    using Flatter = MarkupFlatter<Adapter>;
    std::vector<std::vector<NSAttributedString>> texts;
    const auto cellsOf = [&](const Markup& row) {
        std::vector<NSAttributedString> cells;
        for (const auto& cell : row.children())
            if (cell->rawData().kind() == RawMarkupKind::tableCell)
                cells.push_back(Flatter::cellText(*cell, documentContext));
        return cells;
    };
    for (const auto& part : table.children()) {
        if (part->rawData().kind() == RawMarkupKind::tableHead) {
            texts.push_back(cellsOf(*part));
        } else if (part->rawData().kind() == RawMarkupKind::tableBody) {
            for (const auto& row : part->children())
                if (row->rawData().kind() == RawMarkupKind::tableRow) texts.push_back(cellsOf(*row));
        }
    }
    const std::vector<CGFloat> widths = columnWidths(texts);

    std::vector<std::shared_ptr<TableRowView<Adapter>>> rows;
    rows.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::shared_ptr<TableRowView<Adapter>> row;
        if (i < rows_.size()) {
            row = rows_[i];
        } else {
            row = std::make_shared<TableRowView<Adapter>>(context_);
            ViewFlexLayout::of(*row).direction(flexRowDirection()).width(::Layout::FlexLength::percent(100));
            contentView_->addSubview(row);
        }
        row->load(texts[i], widths);
        rows.push_back(std::move(row));
    }
    for (std::size_t i = texts.size(); i < rows_.size(); ++i) rows_[i]->removeFromSuperview();
    rows_ = std::move(rows);
    setNeedsLayout();
}

template <MarkdownAdapter Adapter>
std::vector<CGFloat> TableNodeViewInnerScroll<Adapter>::columnWidths(
    const std::vector<std::vector<NSAttributedString>>& rows) {
    if (rows.empty()) return {};
    std::vector<CGFloat> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t j = 0; j < row.size() && j < widths.size(); ++j) {
            const NSAttributedString& text = row[j];
            auto found = widthCache_.find(text);
            if (found == widthCache_.end()) {
                ++measureCount_;
                templateNode_->setText(text);
                const CGFloat width = std::ceil(templateNode_->sizeThatFits(widthFitSize).width);
                found = widthCache_.emplace(text, width).first;
            }
            widths[j] = std::max(widths[j], found->second);
        }
    }
    return widths;
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::layoutSubviews() {
    UIScrollView::layoutSubviews();
    if (rows_.empty() || rows_.front()->items().empty()) {
        setContentSize({contentView_->frame().size.width, contentView_->frame().size.height});
        return;
    }
    CGFloat right = -std::numeric_limits<CGFloat>::infinity();
    CGFloat left = std::numeric_limits<CGFloat>::infinity();
    for (const auto& cell : rows_.front()->items()) {
        right = std::max(right, cell->frame().maxX());
        left = std::min(left, cell->frame().minX());
    }
    CGRect frame = contentView_->frame();
    frame.size.width = right - left;
    contentView_->setFrame(frame);
    setContentSize({frame.size.width, frame.size.height});
    if (bounds().size.width < contentSize().width && isRightToLeftLayout())
        ViewFlexLayout::layout(*contentView_, ::Layout::FlexLayoutMode::fitContainer);
}

template <MarkdownAdapter Adapter>
std::shared_ptr<UIView> TableNodeViewInnerScroll<Adapter>::hitTest(CGPoint point, const UIEvent* event) {
    auto hit = UIScrollView::hitTest(point, event);
    if (hit.get() != this) return hit;
    for (const auto& row : rows_) {
        const CGRect f = row->convertRectTo(row->bounds(), this);
        if (point.y >= f.minY() && point.y <= f.maxY()) {
            auto found = row->hitTest(convertPointTo(point, row.get()), event);
            return found ? found : hit;
        }
    }
    return hit;
}

template <MarkdownAdapter Adapter>
bool TableNodeViewInnerScroll<Adapter>::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
    if (auto* pan = dynamic_cast<UIPanGestureRecognizer*>(&recognizer)) {
        const CGPoint translation = pan->translationInView(pan->view());
        if (translation.x > 0) return contentOffset().x != 0;
    }
    return true;
}

template class TableNodeViewInnerScroll<ResponseMarkdownAdapter>;
template class TableNodeViewInnerScroll<ThinkingMarkdownAdapter>;
