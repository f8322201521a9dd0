/*
 * Shows columns of rows as labels placed around a fixed middle band, with the selected row of each
 * column as the only scroll position. reloadAllComponents() reads the data source and builds the
 * columns, and layout then creates labels for just the rows near the selection. Taps and pans are
 * turned into row numbers and go through userSelect(), which clamps, lays out and tells the
 * delegate; selectRow() skips the delegate. The number of components is the size of selected_, so
 * the data source has no effect until a reload.
 */
#include "platform/uikit/UIPickerView.hpp"

#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace UIKit {

namespace {

// Rows shown above and below the selected one.
constexpr int rowsAround = 3;

}  // namespace

UIPickerView::UIPickerView() : band_(UIView::make()) {
    band_->setBackgroundColor(
        UIColor::dynamic(UIColor(0.46, 0.46, 0.5, 0.12), UIColor(0.46, 0.46, 0.5, 0.24)));
    band_->layer()->cornerRadius = 8;
    band_->setUserInteractionEnabled(false);
    setClipsToBounds(true);
}

std::shared_ptr<UIPickerView> UIPickerView::make() {
    auto picker = std::make_shared<UIPickerView>();
    picker->prepare();
    return picker;
}

// Kept out of the constructor because shared_from_this() needs a shared_ptr that already owns the
// picker. The band is added before any column, so the labels are drawn over it.
void UIPickerView::prepare() {
    addSubview(band_);
    // The picker owns its recognizers, so a strong pointer in their actions would form a cycle and
    // keep it alive forever.
    const std::weak_ptr<UIPickerView> weak = std::static_pointer_cast<UIPickerView>(shared_from_this());
    addGestureRecognizer(UITapGestureRecognizer::make([weak](UIGestureRecognizer& recognizer) {
        if (const auto self = weak.lock()) self->handleTap(static_cast<UITapGestureRecognizer&>(recognizer));
    }));
    addGestureRecognizer(UIPanGestureRecognizer::make([weak](UIGestureRecognizer& recognizer) {
        if (const auto self = weak.lock()) self->handlePan(static_cast<UIPanGestureRecognizer&>(recognizer));
    }));
}

// A missing data source or a negative answer counts as no rows.
int UIPickerView::rowCount(int component) {
    const auto source = dataSource.lock();
    return source ? std::max(0, source->numberOfRows(*this, component)) : 0;
}

int UIPickerView::selectedRow(int component) const {
    if (component < 0 || component >= numberOfComponents()) return -1;
    return selected_[static_cast<std::size_t>(component)];
}

void UIPickerView::reloadAllComponents() {
    const auto source = dataSource.lock();
    const int count = source ? std::max(0, source->numberOfComponents(*this)) : 0;
    // Columns that remain keep their selection and new ones start at row 0.
    selected_.resize(static_cast<std::size_t>(count), 0);
    for (int c = 0; c < count; ++c) {
        auto& row = selected_[static_cast<std::size_t>(c)];
        // A selection past the end moves to the last row: row 8 of a column now holding 5 becomes
        // 4. An empty column keeps 0, so a selected row of 0 does not prove that a row exists.
        row = std::clamp(row, 0, std::max(0, rowCount(c) - 1));
    }
    for (auto& column : columns_) column.view->removeFromSuperview();
    columns_.clear();
    for (int c = 0; c < count; ++c) {
        Column column{UIView::make(), {}};
        // Touches pass through the columns to the picker, whose recognizers work out the column
        // from the position.
        column.view->setUserInteractionEnabled(false);
        addSubview(column.view);
        columns_.push_back(std::move(column));
    }
    setNeedsLayout();
}

void UIPickerView::selectRow(int row, int component, bool /*animated*/) {
    if (component < 0 || component >= numberOfComponents()) return;
    const int count = rowCount(component);
    if (count == 0) return;
    // Rows out of range are clamped, not refused, so callers may pass a computed row such as -2
    // and land on 0.
    selected_[static_cast<std::size_t>(component)] = std::clamp(row, 0, count - 1);
    setNeedsLayout();
}

void UIPickerView::userSelect(int row, int component) {
    const int before = selectedRow(component);
    selectRow(row, component, true);
    // Read back after clamping, so dragging on past the last row sends the delegate nothing more.
    const int after = selectedRow(component);
    if (after == before) return;
    // Laid out before the delegate is told, so labelForRow() already matches the new selection
    // inside didSelectRow().
    layoutIfNeeded();
    if (const auto target = delegate.lock()) target->didSelectRow(*this, after, component);
}

CGRect UIPickerView::frameOfComponent(int component) const {
    const int count = numberOfComponents();
    if (count == 0 || component < 0 || component >= count) return {};
    const CGFloat width = bounds().width() / count;
    return {width * component, 0, width, bounds().height()};
}

int UIPickerView::componentAt(CGPoint point) const {
    for (int c = 0; c < numberOfComponents(); ++c) {
        if (frameOfComponent(c).contains(point)) return c;
    }
    return -1;
}

std::shared_ptr<UILabel> UIPickerView::labelForRow(int row, int component) const {
    if (component < 0 || component >= static_cast<int>(columns_.size())) return nullptr;
    // Finds just the rows near the selection, as of the last layout; other rows give null.
    for (const auto& [r, label] : columns_[static_cast<std::size_t>(component)].labels) {
        if (r == row) return label;
    }
    return nullptr;
}

void UIPickerView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGFloat middle = bounds().height() / 2;
    band_->setFrame({8, middle - rowHeight / 2, std::max<CGFloat>(0, bounds().width() - 16), rowHeight});
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
        columns_[static_cast<std::size_t>(c)].view->setFrame(frameOfComponent(c));
    rebuildLabels();
}

// Throws away the old labels and makes new ones on every layout, so titles are asked for again
// each time and a label must not be held across layouts.
void UIPickerView::rebuildLabels() {
    const auto target = delegate.lock();
    const CGFloat middle = bounds().height() / 2;
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c) {
        auto& column = columns_[static_cast<std::size_t>(c)];
        for (auto& [row, label] : column.labels) label->removeFromSuperview();
        column.labels.clear();
        const int count = rowCount(c);
        const int selected = selectedRow(c);
        const CGFloat width = column.view->bounds().width();
        // At most seven rows, cut off at the ends: with row 1 of 10 selected, rows 0 to 4 get
        // labels.
        for (int row = std::max(0, selected - rowsAround); row < std::min(count, selected + rowsAround + 1);
             ++row) {
            auto label = UILabel::make();
            // Distances of 1, 2 and 3 give an alpha of 0.6, 0.45 and 0.3.
            const int distance = std::abs(row - selected);
            label->setFont(UIFont::systemFont(distance == 0 ? 21 : 19));
            label->setTextAlignment(NSTextAlignment::center);
            label->setText(target ? target->titleForRow(*this, row, c) : std::string());
            // Rows fade towards the edges of the wheel.
            label->setAlpha(distance == 0 ? 1 : std::max(0.15, 0.6 - 0.15 * (distance - 1)));
            // In a picker 216 high the selected row starts at 91, level with the band, and the
            // next row at 125.
            label->setFrame({0, middle - rowHeight / 2 + (row - selected) * rowHeight, width, rowHeight});
            column.view->addSubview(label);
            column.labels.emplace_back(row, std::move(label));
        }
    }
}

void UIPickerView::handleTap(UITapGestureRecognizer& recognizer) {
    if (recognizer.state() != UIGestureRecognizerState::ended) return;
    const auto point = recognizer.locationInView(this);
    const int component = componentAt(point);
    if (component < 0) return;
    const CGFloat offset = point.y - bounds().height() / 2;
    // Rounding to the nearest row matches the label frames: at height 216 a tap at y 150 is 42
    // below the middle, 42 / 34 rounds to 1, and the next row is selected.
    const int rows = static_cast<int>(std::lround(offset / rowHeight));
    userSelect(selectedRow(component) + rows, component);
}

void UIPickerView::handlePan(UIPanGestureRecognizer& recognizer) {
    const auto state = recognizer.state();
    if (state == UIGestureRecognizerState::began) {
        // The column is fixed when the drag begins, so a finger drifting sideways keeps turning
        // the same one.
        panComponent_ = componentAt(recognizer.locationInView(this));
        panStartRow_ = selectedRow(panComponent_);
    }
    if (panComponent_ < 0) return;
    // Dragging up brings later rows into the band.
    const CGFloat moved = -recognizer.translationInView(this).y;
    // Counted from the starting row, not the current one, so repeated events do not add up: from
    // row 5, 50 points up gives row 6 and 60 points gives row 7.
    const int row = panStartRow_ + static_cast<int>(std::lround(moved / rowHeight));
    if (state == UIGestureRecognizerState::changed || state == UIGestureRecognizerState::ended) {
        userSelect(row, panComponent_);
    }
    if (state == UIGestureRecognizerState::ended || state == UIGestureRecognizerState::cancelled ||
        state == UIGestureRecognizerState::failed) {
        // A cancelled drag keeps the row it had reached.
        panComponent_ = -1;
    }
}

}  // namespace UIKit
