#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/uikit/NSKeyValueObservation.hpp"
#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Markdown/TableColumnAlignment.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ResolverAnswers.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableCellTexts.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableRowView.hpp"
#include "src/foundation/Themable.hpp"

namespace UIKit {
class CADisplayLink;
}

// Hashes an attributed string by its characters; equal keys are compared in full.
struct AttributedTextHash {
    std::size_t operator()(const UIKit::NSAttributedString& text) const noexcept {
        return std::hash<std::string>{}(text.string()) ^ (text.runs().size() * 0x9E3779B97F4A7C15ull);
    }
};

// The grid of a table in a sideways scroller with a rounded outline. Columns share the width
// equally, each at least as wide as its widest cell measured within 100 points; a wider grid
// scrolls. Measured widths are kept per distinct cell text.
//
// Only the rows that can be seen, and half a screen of them on either side, have views: a table of
// thousands of rows keeps a few dozen. The others are measured (each row as tall as its tallest
// cell at its column's width) and stand in the column as two spacers, so the grid is as tall as
// its rows and an enclosing list scrolls over it as over any view. What can be seen is worked out
// from the enclosing views that clip (scroll views, the window), again whenever an enclosing
// scroll view moves, and from what a painter is about to draw; row views leave for a small pool
// and come back by position.
//
// A streamed table is loaded again as it grows: rows that are the same nodes as before keep their
// texts and measures. While it streams, the first load of a table with a view a row makes a few
// hundred new cells at most; the rest, and every pass of a larger table, are made on the next frames,
// each pass what the frame's share of text (`TextIntake`, which the code and prose being taken in draw
// on too) has room for, a row at least, the rows made so far shown, and the message's row is measured
// again each time. The cells of a larger one are measured beside the main thread first: a pass makes
// only rows whose cells are measured, in order.
template <MarkdownAdapter Adapter>
class TableNodeViewInnerScroll : public UIKit::UIScrollView,
                                 public UIKit::UIGestureRecognizerDelegate,
                                 public Themable {
  public:
    explicit TableNodeViewInnerScroll(std::shared_ptr<AgentMessageContext> context);
    ~TableNodeViewInnerScroll() override;
    // Made as its pan recogniser's delegate.
    static std::shared_ptr<TableNodeViewInnerScroll> make(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "TableNodeViewInnerScroll"; }

    const UIKit::CGSize widthFitSize;

    void load(const Markup& table, const DocumentContext& documentContext);

    UIKit::UIView& contentView() { return *contentView_; }
    // The row views there are, in order: those of rows firstRowIndex() on.
    const std::vector<std::shared_ptr<TableRowView<Adapter>>>& rows() const { return rows_; }
    std::size_t firstRowIndex() const { return first_; }
    // Rows of the table made so far, the head included, whether or not they have views.
    std::size_t rowCount() const { return texts_.rowCount(); }
    // The cell texts of a row.
    std::vector<UIKit::NSAttributedString> rowTexts(std::size_t row) const { return texts_.row(row); }
    std::size_t widthCacheSize() const { return widthCache_.size(); }
    // Cell texts measured (tests).
    int measureCount() const { return measureCount_; }
    // Bytes of cell text shaped on the main thread to measure cells, not found set beside it (tests).
    std::size_t bytesMeasuredHere() const { return bytesMeasuredHere_; }
    // Rows sent to be measured beside the main thread and not made yet (tests).
    std::size_t rowsSentAhead() const { return sent_.size(); }

    void layoutSubviews() override;
    void didMoveToWindow() override;
    void prepareContent(const UIKit::CGRect& shownRect) override;
    // A point no row contains still reaches the first row that spans it vertically.
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;
    // At the leading edge a rightward pan is left to an enclosing gesture.
    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;
    void themeDidChange() override;

  private:
    // What the cell texts were made with besides their nodes.
    struct MadeWith {
        std::vector<std::optional<TableColumnAlignment>> alignments;
        UIKit::NSAttributes body;
        UIKit::UIUserInterfaceStyle style;
        bool citations = false;
        bool references = false;
    };
    // The context with resolvers that note each answer they give.
    DocumentContext recording(const DocumentContext& context);
    // Whether texts made before would be made the same now, for the same nodes.
    bool textsHold(const Markup& table, const DocumentContext& context) const;
    // Makes the texts of rows of the source past those made, about `cells` cells' worth, and measures
    // and shows them; while rows are left, a display link goes on each frame.
    void admitRows(std::size_t cells);
    // Makes the cell texts of rows of the source past those made and sent, until about `cells` cells
    // are sent and not made, and sends them to be measured beside the main thread; the cells sent.
    std::size_t sendRows(std::size_t cells);
    // The cell texts of a row of the source, aligned as their column.
    std::vector<UIKit::NSAttributedString> cellTexts(const Markup& row) const;
    // How many of the first `count` rows sent the worker has measured, counted from the first.
    std::size_t rowsReady(std::size_t count);
    void catchUp();
    // A cell text's size within widthFitSize, measured once per distinct text.
    UIKit::CGSize fitSize(const UIKit::NSAttributedString& text);
    // The width of each column of the first row: the widest cell of the column.
    std::vector<UIKit::CGFloat> columnWidths() const;
    // Rows as tall as their tallest cell at the column widths a grid of this width gives them;
    // kept until the texts, the column widths or the width change.
    void measureRowsFor(UIKit::CGFloat width);
    UIKit::CGFloat heightOfRows(std::size_t from, std::size_t to, UIKit::CGFloat width);
    // The part of the content view's bounds that the enclosing views that clip let show; empty when none.
    UIKit::CGRect shownByAncestors() const;
    // Gives views to the rows that a span of the content view (its coordinates) shows, with half
    // its height again on either side, unless those it shows have views already.
    void showRowsIn(UIKit::CGFloat top, UIKit::CGFloat bottom);
    // Gives views to rows [from, to) and lays them out; the other rows' views leave.
    void makeRows(std::size_t from, std::size_t to);
    std::shared_ptr<TableRowView<Adapter>> newRow();
    // Follows the enclosing scroll views, so the rows shown follow a scroll of the list.
    void observeEnclosingScrollViews();

    std::shared_ptr<UIKit::UIView> contentView_;
    std::shared_ptr<AgentMessageContext> context_;
    std::vector<std::shared_ptr<TableRowView<Adapter>>> rows_;
    // Each cell text's size at widthFitSize's width.
    std::unordered_map<UIKit::NSAttributedString, UIKit::CGSize, AttributedTextHash> widthCache_;
    int measureCount_ = 0;
    std::size_t bytesMeasuredHere_ = 0;

    TableCellTexts texts_;
    // The rows of the table last loaded, and what their texts are made with.
    struct Source {
        std::vector<MarkupPtr> rows;
        std::vector<std::optional<TableColumnAlignment>> alignments;
        DocumentContext context;
    };
    Source source_;
    // Rows of the source after those made whose texts are made and sent to be measured beside the main
    // thread, in order: a row is made once the worker has measured its cells.
    struct Sent {
        MarkupPtr row;
        std::vector<UIKit::NSAttributedString> cells;
        std::uint64_t ticket = 0;  // of its cells sent, all at once; 0: none
    };
    std::deque<Sent> sent_;
    std::shared_ptr<UIKit::CADisplayLink> catchUp_;
    // The frame of the last pass that made rows.
    double passedAt_ = -1;
    // Each cell's size within widthFitSize, per row of texts_.
    std::vector<std::vector<UIKit::CGSize>> cellSizes_;
    std::optional<MadeWith> madeWith_;
    ResolverAnswers answers_;
    std::vector<UIKit::CGFloat> widths_;
    std::size_t first_ = 0;
    std::shared_ptr<UIKit::UIView> topSpacer_;
    std::shared_ptr<UIKit::UIView> bottomSpacer_;
    std::vector<std::shared_ptr<TableRowView<Adapter>>> pool_;
    // Row heights at measuredWidth_ (NaN: none yet), and their running sums (one more entry).
    UIKit::CGFloat measuredWidth_;
    std::vector<UIKit::CGFloat> rowHeights_;
    std::vector<UIKit::CGFloat> rowTops_;
    std::vector<UIKit::NSKeyValueObservation> scrollObservations_;
    std::vector<const UIKit::UIView*> observedScrollViews_;
    bool subscribing_ = false;
    // The rows loaded were of a text being written, or go on from such rows.
    bool streamed_ = false;
    std::size_t cellCount_ = 0;
};

extern template class TableNodeViewInnerScroll<ResponseMarkdownAdapter>;
extern template class TableNodeViewInnerScroll<ThinkingMarkdownAdapter>;
