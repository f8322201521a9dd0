#include "src/Views/UIKit/Markdown/Nodes/TableNodeViewInnerScroll.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TextIntake.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"
#include "src/Views/UIKit/Markdown/MarkupFlatter.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableSpacerView.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

namespace {

using Alignments = std::vector<std::optional<TableColumnAlignment>>;

// Tables of up to this many cells have a view for every row: measuring them apart costs more
// than it saves.
constexpr std::size_t allRowsUpToCells = 600;
// Cells a frame makes the texts of and measures, in whole rows, at least one: a streamed table that
// arrives at once is made over frames, the rows made so far shown.
constexpr std::size_t cellsMadePerPass = 256;
// Cells sent to be measured beside the main thread ahead of those made: each pass tops them up to
// about this many, a couple of passes' worth, so that what a pass sends follows what it makes.
constexpr std::size_t cellsSentAhead = 384;
// What measuring a cell costs the frame's text allowance, which the code and prose being taken in
// draw on too: about as much as shaping this many bytes of prose.
constexpr std::size_t cellCost = 32;
// Rows a large table shows before it knows where it is seen.
constexpr std::size_t firstRowsShown = 24;
// Row views kept for reuse once they leave the part that is shown.
constexpr std::size_t pooledRows = 32;

bool sameWidth(CGFloat a, CGFloat b) {
    return a == b || (std::isinf(a) && std::isinf(b));
}

// A cell of a column the delimiter row aligns right (---:) or centres (:---:) carries that
// alignment in every paragraph style of its text; left and unaligned columns keep the natural one.
void alignCell(NSAttributedString& text, std::optional<TableColumnAlignment> alignment,
               const NSParagraphStyle& fallback) {
    if (!alignment || *alignment == TableColumnAlignment::left) return;
    const NSTextAlignment to =
        *alignment == TableColumnAlignment::right ? NSTextAlignment::right : NSTextAlignment::center;
    const std::vector<NSAttributedString::Run> runs = text.runs();
    for (const auto& run : runs) {
        NSAttributes paragraph;
        paragraph.paragraphStyle = run.attributes.paragraphStyle.value_or(fallback);
        paragraph.paragraphStyle->alignment = to;
        text.addAttributes(paragraph, run.range);
    }
}

// The text as its column would measure it unaligned: an aligned line reaches the far edge of the
// width it is measured in, its content does not.
NSAttributedString naturallyAligned(const NSAttributedString& text) {
    NSAttributedString natural = text;
    for (const auto& run : text.runs()) {
        if (!run.attributes.paragraphStyle || run.attributes.paragraphStyle->alignment == NSTextAlignment::natural)
            continue;
        NSAttributes paragraph;
        paragraph.paragraphStyle = run.attributes.paragraphStyle;
        paragraph.paragraphStyle->alignment = NSTextAlignment::natural;
        natural.addAttributes(paragraph, run.range);
    }
    return natural;
}

}  // namespace

template <MarkdownAdapter Adapter>
TableNodeViewInnerScroll<Adapter>::TableNodeViewInnerScroll(std::shared_ptr<AgentMessageContext> context)
    : widthFitSize{100, std::numeric_limits<CGFloat>::infinity()},
      contentView_(UIView::make()),
      context_(std::move(context)),
      measuredWidth_(std::numeric_limits<CGFloat>::quiet_NaN()) {
    ViewFlexLayout::of(*this).width(::Layout::FlexLength::percent(100));
    ViewFlexLayout::of(*contentView_).width(::Layout::FlexLength::percent(100));
    addSubview(contentView_);
    contentView_->layer()->cornerRadius = 8;
    contentView_->setClipsToBounds(true);
    // The spacers live as long as this view, which they ask for the heights of the rows they stand for.
    topSpacer_ =
        std::make_shared<TableSpacerView>([this](CGFloat width) { return heightOfRows(0, first_, width); });
    bottomSpacer_ = std::make_shared<TableSpacerView>(
        [this](CGFloat width) { return heightOfRows(first_ + rows_.size(), texts_.rowCount(), width); });
    for (const auto& spacer : {topSpacer_, bottomSpacer_}) {
        ViewFlexLayout::of(*spacer);
        contentView_->addSubview(spacer);
    }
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
DocumentContext TableNodeViewInnerScroll<Adapter>::recording(const DocumentContext& context) {
    return answers_.recording(context);
}

template <MarkdownAdapter Adapter>
bool TableNodeViewInnerScroll<Adapter>::textsHold(const Markup& table, const DocumentContext& context) const {
    using Flatter = MarkupFlatter<Adapter>;
    const auto* data = table.rawData().getIf<RawMarkupData::table>();
    const auto alignments = data ? data->columnAlignments : Alignments{};
    const bool sameBody = madeWith_ && Flatter::bodyAttributes() == madeWith_->body;
    if (!sameBody || alignments != madeWith_->alignments ||
        CitationMaker::currentInterfaceStyle() != madeWith_->style ||
        static_cast<bool>(context.citationDisplayResolver) != madeWith_->citations ||
        static_cast<bool>(context.referenceDisplayResolver) != madeWith_->references)
        return false;
    return answers_.hold(context);
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::load(const Markup& table, const DocumentContext& documentContext) {
    using Flatter = MarkupFlatter<Adapter>;
    const auto* data = table.rawData().getIf<RawMarkupData::table>();
    std::vector<MarkupPtr> rows;
    for (const auto& part : table.children()) {
        if (part->rawData().kind() == RawMarkupKind::tableHead) {
            rows.push_back(part);
        } else if (part->rawData().kind() == RawMarkupKind::tableBody) {
            for (const auto& row : part->children())
                if (row->rawData().kind() == RawMarkupKind::tableRow) rows.push_back(row);
        }
    }

    // A streamed table is parsed again as it grows, its finished rows the same nodes as before: their
    // texts stay as they were made. The last row of the table loaded before may have reached the
    // streamed end, which a text is made differently at, so it is made again.
    std::size_t kept = 0;
    std::size_t keptSent = 0;
    const std::size_t stillOpen = source_.rows.empty() ? 0 : source_.rows.size() - 1;
    if (textsHold(table, documentContext)) {
        const std::size_t limit = std::min({rows.size(), texts_.rowCount(), stillOpen});
        while (kept < limit && rows[kept]->raw().markup == source_.rows[kept]->raw().markup) ++kept;
        // Rows sent to be measured stay sent as long as every row before them is kept.
        if (kept == texts_.rowCount())
            while (keptSent < sent_.size() && kept + keptSent < std::min(rows.size(), stillOpen) &&
                   rows[kept + keptSent]->raw().markup == sent_[keptSent].row->raw().markup)
                ++keptSent;
    } else {
        answers_.clear();
        madeWith_ = MadeWith{data ? data->columnAlignments : Alignments{},
                             Flatter::bodyAttributes(), CitationMaker::currentInterfaceStyle(),
                             static_cast<bool>(documentContext.citationDisplayResolver),
                             static_cast<bool>(documentContext.referenceDisplayResolver)};
    }
    for (std::size_t k = keptSent; k < sent_.size(); ++k)
        if (sent_[k].ticket != 0) NSLayoutManager::cancelPreparedLayout(sent_[k].ticket);
    sent_.erase(sent_.begin() + static_cast<std::ptrdiff_t>(keptSent), sent_.end());
    texts_.keepRows(kept);
    cellSizes_.resize(kept);
    rowHeights_.resize(std::min(kept, rowHeights_.size()));
    rowTops_.clear();
    source_ = Source{std::move(rows), madeWith_->alignments, recording(documentContext)};
    // A table of a finished text that is not being made already is made whole: a picture of it is
    // drawn at once. One that streamed goes on as it was made, its last rows too.
    streamed_ = documentContext.textUpperBoundary.has_value() || (streamed_ && kept > 0);
    admitRows(streamed_ || catchUp_ ? cellsMadePerPass : SIZE_MAX);
}

template <MarkdownAdapter Adapter>
std::vector<NSAttributedString> TableNodeViewInnerScroll<Adapter>::cellTexts(const Markup& row) const {
    using Flatter = MarkupFlatter<Adapter>;
    const NSParagraphStyle fallback = Flatter::bodyAttributes().paragraphStyle.value_or(NSParagraphStyle{});
    const auto& alignments = source_.alignments;
    std::vector<NSAttributedString> texts;
    for (const auto& cell : row.children()) {
        if (cell->rawData().kind() != RawMarkupKind::tableCell) continue;
        NSAttributedString text = Flatter::cellText(*cell, source_.context);
        if (texts.size() < alignments.size()) alignCell(text, alignments[texts.size()], fallback);
        texts.push_back(std::move(text));
    }
    return texts;
}

template <MarkdownAdapter Adapter>
std::size_t TableNodeViewInnerScroll<Adapter>::sendRows(std::size_t cells) {
    std::size_t ahead = 0;
    for (const auto& row : sent_) ahead += std::max<std::size_t>(row.cells.size(), 1);
    std::size_t sent = 0;
    for (std::size_t i = texts_.rowCount() + sent_.size(); i < source_.rows.size() && ahead + sent < cells;
         ++i) {
        Sent row{source_.rows[i], cellTexts(*source_.rows[i]), 0};
        NSLayoutManager::PreparedBatch batch;
        for (const auto& text : row.cells)
            if (!widthCache_.contains(text))
                TableCell<Adapter>::prepareFitting(naturallyAligned(text), widthFitSize, batch);
        row.ticket = batch.send();
        sent += std::max<std::size_t>(row.cells.size(), 1);
        sent_.push_back(std::move(row));
    }
    return sent;
}

template <MarkdownAdapter Adapter>
std::size_t TableNodeViewInnerScroll<Adapter>::rowsReady(std::size_t count) {
    std::size_t ready = 0;
    for (; ready < count && ready < sent_.size(); ++ready) {
        auto& row = sent_[ready];
        if (row.ticket != 0 && !NSLayoutManager::isLayoutPrepared(row.ticket)) break;
        row.ticket = 0;
    }
    return ready;
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::admitRows(std::size_t cells) {
    // While frames go on making rows, one pass a frame makes new ones, whether a load or the link's.
    const bool passed = catchUp_ && passedAt_ == CADisplayLink::lastFrameTime();
    // A cell that gets a view in this pass (every row of a small table, the first rows of a large one
    // before any has a view) costs its pass a second measure: its text laid out where it is shown.
    const auto cellsOf = [](const Markup& row) {
        std::size_t n = 0;
        for (const auto& cell : row.children()) n += cell->rawData().kind() == RawMarkupKind::tableCell;
        return n;
    };
    const std::size_t columnsToCome = source_.rows.empty() ? 0 : cellsOf(*source_.rows.front());
    const bool allRowsViewed = std::max(texts_.cellCount(), source_.rows.size() * columnsToCome) <= allRowsUpToCells;
    const auto viewed = [&](std::size_t row) { return allRowsViewed || (rows_.empty() && row < firstRowsShown); };
    const auto costOf = [&](std::size_t row) {
        return std::max<std::size_t>(cellsOf(*source_.rows[row]), 1) * (viewed(row) ? 2 : 1);
    };
    const bool streamed = cells != SIZE_MAX;
    // The cells of a streamed table too large for a view a row are measured beside the main thread:
    // a pass sends the texts of rows to come and makes, in order, those whose cells the worker has
    // measured, never one still being measured.
    const bool ahead = streamed && !allRowsViewed;
    const std::size_t sent = ahead && !passed ? sendRows(cellsSentAhead) : 0;
    const std::size_t makeable = ahead ? texts_.rowCount() + rowsReady(sent_.size()) : source_.rows.size();
    // The passes of a streamed table that is behind, or too large for a view a row, share the frame
    // with the other texts being taken in: each makes what the frame still has room for, and a row at
    // least when one is ready, so that the table goes on showing more. The first pass of a smaller one
    // makes its share whatever the frame has left, and counts it.
    const bool shares = streamed && (catchUp_ || !allRowsViewed) && !passed;
    if (shares) {
        std::size_t wanted = 0;
        for (std::size_t i = texts_.rowCount(); i < makeable && wanted < cells; ++i) wanted += costOf(i);
        cells =
            wanted == 0 ? 0 : std::max<std::size_t>(TextIntake::take(std::min(wanted, cells), cellCost), 1);
    }
    std::size_t made = 0;
    for (std::size_t i = texts_.rowCount(); i < makeable && !passed && made < cells; ++i) {
        std::vector<NSAttributedString> texts;
        if (!sent_.empty()) {
            texts = std::move(sent_.front().cells);
            sent_.pop_front();
        } else {
            texts = cellTexts(*source_.rows[i]);
        }
        texts_.addRow();
        cellSizes_.emplace_back();
        for (const auto& text : texts) {
            cellSizes_.back().push_back(fitSize(text));
            texts_.addCell(text);
        }
        made += costOf(i);
    }
    if (made > 0 || sent > 0) passedAt_ = CADisplayLink::lastFrameTime();
    if (made > 0 && streamed && !shares) TextIntake::take(made, cellCost);
    std::vector<CGFloat> widths = columnWidths();

    // Measured rows stay measured while their texts and the columns stay as they were.
    if (widths != widths_) {
        measuredWidth_ = std::numeric_limits<CGFloat>::quiet_NaN();
    } else {
        rowHeights_.resize(texts_.rowCount(), std::numeric_limits<CGFloat>::quiet_NaN());
        rowTops_.clear();
    }
    widths_ = std::move(widths);

    // A table still being made counts its rows to come: one that will have too many cells for a view a
    // row has none from the start.
    const std::size_t columns = cellSizes_.empty() ? 0 : cellSizes_.front().size();
    cellCount_ = std::max(texts_.cellCount(), source_.rows.size() * columns);
    if (cellCount_ <= allRowsUpToCells) {
        makeRows(0, texts_.rowCount());
    } else {
        // The rows shown so far, as many as are left, then what the enclosing views show.
        const std::size_t from = rows_.empty() ? 0 : std::min(first_, texts_.rowCount());
        const std::size_t to = rows_.empty() ? std::min(texts_.rowCount(), firstRowsShown)
                                             : std::min(texts_.rowCount(), first_ + rows_.size());
        makeRows(from, std::max(to, from));
        const CGRect shown = shownByAncestors();
        if (!shown.isEmpty()) showRowsIn(shown.minY(), shown.maxY());
    }
    setNeedsLayout();

    const bool left = texts_.rowCount() < source_.rows.size();
    if (left && !catchUp_) {
        // The link lives until invalidated, at the latest when this view goes.
        catchUp_ = CADisplayLink::make([this](CADisplayLink&) { catchUp(); });
        catchUp_->addToMainRunLoop();
    } else if (!left && catchUp_) {
        catchUp_->invalidate();
        catchUp_.reset();
    }
}

// The rows left of the last load, a pass a frame; the message's row is measured again for them.
template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::catchUp() {
    if (passedAt_ == CADisplayLink::lastFrameTime()) return;  // a load made this frame's rows
    admitRows(cellsMadePerPass);
    TextIntake::grew(*this);
}

template <MarkdownAdapter Adapter>
TableNodeViewInnerScroll<Adapter>::~TableNodeViewInnerScroll() {
    if (catchUp_) catchUp_->invalidate();
}

template <MarkdownAdapter Adapter>
CGSize TableNodeViewInnerScroll<Adapter>::fitSize(const NSAttributedString& text) {
    auto found = widthCache_.find(text);
    if (found == widthCache_.end()) {
        ++measureCount_;
        const std::size_t shaped = NSLayoutManager::bytesShaped();
        const CGSize size = TableCell<Adapter>::fittingSize(naturallyAligned(text), widthFitSize);
        bytesMeasuredHere_ += NSLayoutManager::bytesShaped() - shaped;
        found = widthCache_.emplace(text, CGSize{std::ceil(size.width), size.height}).first;
    }
    return found->second;
}

template <MarkdownAdapter Adapter>
std::vector<CGFloat> TableNodeViewInnerScroll<Adapter>::columnWidths() const {
    if (cellSizes_.empty()) return {};
    std::vector<CGFloat> widths(cellSizes_.front().size(), 0);
    for (const auto& row : cellSizes_)
        for (std::size_t j = 0; j < row.size() && j < widths.size(); ++j)
            widths[j] = std::max(widths[j], row[j].width);
    return widths;
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::measureRowsFor(CGFloat width) {
    if (!sameWidth(width, measuredWidth_)) {
        rowHeights_.assign(texts_.rowCount(), std::numeric_limits<CGFloat>::quiet_NaN());
        rowTops_.clear();
        measuredWidth_ = width;
    }
    if (rowTops_.size() == texts_.rowCount() + 1) return;
    rowHeights_.resize(texts_.rowCount(), std::numeric_limits<CGFloat>::quiet_NaN());
    for (std::size_t i = 0; i < texts_.rowCount(); ++i) {
        if (!std::isnan(rowHeights_[i])) continue;
        // As the row lays its cells out: an equal share of the width, never under the column's width.
        const std::size_t cells = texts_.cellCount(i);
        const CGFloat share = cells == 0 || !std::isfinite(width) ? 0 : width / static_cast<CGFloat>(cells);
        CGFloat height = 0;
        for (std::size_t j = 0; j < cells; ++j) {
            const CGFloat cellWidth = j < widths_.size() ? std::max(share, widths_[j]) : share;
            // Between the text's own width and the width it was measured at, its lines break where
            // they broke there: each line of a greedy break fits, and the next word still does not. A
            // table whose columns widen as it streams is not laid out again cell by cell.
            const CGSize measured = cellSizes_[i][j];
            if (measured.width <= cellWidth && cellWidth <= widthFitSize.width) {
                height = std::max(height, measured.height);
                continue;
            }
            const CGSize fit{cellWidth, std::numeric_limits<CGFloat>::infinity()};
            height = std::max(height, TableCell<Adapter>::fittingSize(texts_.cell(i, j), fit).height);
        }
        rowHeights_[i] = height;
    }
    rowTops_.assign(1, 0);
    rowTops_.reserve(texts_.rowCount() + 1);
    for (const CGFloat height : rowHeights_) rowTops_.push_back(rowTops_.back() + height);
}

template <MarkdownAdapter Adapter>
CGFloat TableNodeViewInnerScroll<Adapter>::heightOfRows(std::size_t from, std::size_t to, CGFloat width) {
    if (from >= to) return 0;
    measureRowsFor(width);
    return rowTops_[std::min(to, texts_.rowCount())] - rowTops_[std::min(from, texts_.rowCount())];
}

template <MarkdownAdapter Adapter>
std::shared_ptr<TableRowView<Adapter>> TableNodeViewInnerScroll<Adapter>::newRow() {
    if (!pool_.empty()) {
        auto row = std::move(pool_.back());
        pool_.pop_back();
        // Layer colours do not follow the appearance by themselves, and this row was away.
        for (const auto& cell : row->items()) cell->themeDidChange();
        return row;
    }
    auto row = std::make_shared<TableRowView<Adapter>>(context_);
    ViewFlexLayout::of(*row).direction(flexRowDirection()).width(::Layout::FlexLength::percent(100));
    return row;
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::makeRows(std::size_t from, std::size_t to) {
    const std::size_t oldFirst = first_, oldEnd = first_ + rows_.size();
    const std::size_t keptFrom = std::max(from, oldFirst), keptTo = std::min(to, oldEnd);
    std::vector<std::shared_ptr<TableRowView<Adapter>>> rows;
    rows.reserve(to - from);
    std::vector<bool> placed;
    for (std::size_t i = oldFirst; i < oldEnd; ++i) {
        if (i >= keptFrom && i < keptTo) continue;
        auto& row = rows_[i - oldFirst];
        row->removeFromSuperview();
        if (pool_.size() < pooledRows) pool_.push_back(std::move(row));
    }
    const UIView* firstKept = keptFrom < keptTo ? rows_[keptFrom - oldFirst].get() : nullptr;
    for (std::size_t i = from; i < to; ++i) {
        const bool kept = i >= keptFrom && i < keptTo;
        auto row = kept ? rows_[i - oldFirst] : newRow();
        row->load(texts_.row(i), widths_);
        if (!kept) {
            // Before the rows kept when it comes before them, else at the end of the column.
            if (firstKept && i < keptFrom)
                contentView_->insertSubviewBelow(row, *firstKept);
            else
                contentView_->insertSubviewBelow(row, *bottomSpacer_);
        }
        placed.push_back(!kept);
        rows.push_back(std::move(row));
    }
    rows_ = std::move(rows);
    first_ = from;
    ViewFlexLayout::markDirty(*topSpacer_);
    ViewFlexLayout::markDirty(*bottomSpacer_);

    // The new rows go where they belong at once, as the next pass of the answer would put them,
    // so that what is drawn or touched before that pass is right.
    const CGFloat width = bounds().size.width;
    if (width <= 0 || rowTops_.size() != texts_.rowCount() + 1 || !sameWidth(width, measuredWidth_)) return;
    topSpacer_->setFrame({0, 0, width, rowTops_[first_]});
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        if (!placed[k]) continue;
        const std::size_t i = first_ + k;
        rows_[k]->setFrame({0, rowTops_[i], width, rowHeights_[i]});
        ViewFlexLayout::layout(*rows_[k], ::Layout::FlexLayoutMode::fitContainer);
    }
    const std::size_t end = first_ + rows_.size();
    bottomSpacer_->setFrame({0, rowTops_[end], width, rowTops_.back() - rowTops_[end]});
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::showRowsIn(CGFloat top, CGFloat bottom) {
    if (cellCount_ <= allRowsUpToCells || top >= bottom) return;
    const CGFloat width = bounds().size.width;
    if (width <= 0) return;
    measureRowsFor(width);
    // The row holding a point of the column (the last one past the end).
    const auto rowAt = [&](CGFloat y) {
        const auto above = std::upper_bound(rowTops_.begin(), rowTops_.end(), y);
        const auto index =
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, above - rowTops_.begin() - 1));
        return std::min(index, texts_.rowCount());
    };
    const std::size_t shownFrom = rowAt(top), shownTo = std::min(texts_.rowCount(), rowAt(bottom) + 1);
    if (shownFrom >= first_ && shownTo <= first_ + rows_.size()) return;
    const CGFloat margin = (bottom - top) / 2;
    makeRows(rowAt(top - margin), std::min(texts_.rowCount(), rowAt(bottom + margin) + 1));
}

template <MarkdownAdapter Adapter>
CGRect TableNodeViewInnerScroll<Adapter>::shownByAncestors() const {
    // Off the window nothing is seen but what a painter draws.
    if (!window()) return CGRect::null();
    CGRect shown = contentView_->bounds();
    for (const UIView* view = this; view; view = view->superviewPointer()) {
        if (view->isHidden()) return CGRect::null();
        if (view->clipsToBounds() || !view->superviewPointer())
            shown = shown.intersection(view->convertRectTo(view->bounds(), contentView_.get()));
        if (shown.isNull()) return shown;
    }
    return shown;
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::observeEnclosingScrollViews() {
    std::vector<const UIView*> enclosing;
    for (const UIView* view = superviewPointer(); view && window(); view = view->superviewPointer())
        if (dynamic_cast<const UIScrollView*>(view)) enclosing.push_back(view);
    if (enclosing == observedScrollViews_) return;
    observedScrollViews_ = enclosing;
    scrollObservations_.clear();
    // An observation tells the bounds as it starts: nothing has moved then.
    subscribing_ = true;
    for (const UIView* view : enclosing) {
        // Observations end with this view, before it goes.
        scrollObservations_.push_back(const_cast<UIView*>(view)->observeBounds([this](const CGRect&) {
            if (subscribing_) return;
            const CGRect shown = shownByAncestors();
            if (!shown.isEmpty()) showRowsIn(shown.minY(), shown.maxY());
        }));
    }
    subscribing_ = false;
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::didMoveToWindow() {
    UIScrollView::didMoveToWindow();
    observeEnclosingScrollViews();
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::prepareContent(const CGRect& shownRect) {
    if (shownRect.isEmpty()) return;
    const CGPoint origin = contentView_->frame().origin;
    showRowsIn(shownRect.minY() - origin.y, shownRect.maxY() - origin.y);
}

template <MarkdownAdapter Adapter>
void TableNodeViewInnerScroll<Adapter>::layoutSubviews() {
    UIScrollView::layoutSubviews();
    observeEnclosingScrollViews();
    const CGRect shown = shownByAncestors();
    if (!shown.isEmpty()) showRowsIn(shown.minY(), shown.maxY());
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
