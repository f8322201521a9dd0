#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/uikit/UIGestureRecognizer.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableRowView.hpp"
#include "src/foundation/Themable.hpp"

class Markup;

// Hashes an attributed string by its characters; equal keys are compared in full.
struct AttributedTextHash {
    std::size_t operator()(const UIKit::NSAttributedString& text) const noexcept {
        return std::hash<std::string>{}(text.string()) ^ (text.runs().size() * 0x9E3779B97F4A7C15ull);
    }
};

// The grid of a table in a sideways scroller with a rounded outline. Columns share the width
// equally, each at least as wide as its widest cell measured within 100 points; a wider grid
// scrolls. Measured widths are kept per distinct cell text.
template <MarkdownAdapter Adapter>
class TableNodeViewInnerScroll : public UIKit::UIScrollView,
                                 public UIKit::UIGestureRecognizerDelegate,
                                 public Themable {
  public:
    explicit TableNodeViewInnerScroll(std::shared_ptr<AgentMessageContext> context);
    // Made as its pan recogniser's delegate.
    static std::shared_ptr<TableNodeViewInnerScroll> make(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "TableNodeViewInnerScroll"; }

    const UIKit::CGSize widthFitSize;

    void load(const Markup& table, const DocumentContext& documentContext);
    // The width of each column of the first row: the widest cell of the column.
    std::vector<UIKit::CGFloat> columnWidths(const std::vector<std::vector<UIKit::NSAttributedString>>& rows);

    UIKit::UIView& contentView() { return *contentView_; }
    const std::vector<std::shared_ptr<TableRowView<Adapter>>>& rows() const { return rows_; }
    std::size_t widthCacheSize() const { return widthCache_.size(); }
    // Cell texts measured (tests).
    int measureCount() const { return measureCount_; }

    void layoutSubviews() override;
    // A point no row contains still reaches the first row that spans it vertically.
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;
    // At the leading edge a rightward pan is left to an enclosing gesture.
    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;
    void themeDidChange() override;

  private:
    std::shared_ptr<UIKit::UIView> contentView_;
    std::shared_ptr<AgentMessageContext> context_;
    std::shared_ptr<TableCell<Adapter>> templateNode_;
    std::vector<std::shared_ptr<TableRowView<Adapter>>> rows_;
    std::unordered_map<UIKit::NSAttributedString, UIKit::CGFloat, AttributedTextHash> widthCache_;
    int measureCount_ = 0;
};

extern template class TableNodeViewInnerScroll<ResponseMarkdownAdapter>;
extern template class TableNodeViewInnerScroll<ThinkingMarkdownAdapter>;
