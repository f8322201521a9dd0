#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableCell.hpp"

// One row of a table: its cells side by side, sharing the row's width equally but never narrower
// than their column's measured width.
template <MarkdownAdapter Adapter>
class TableRowView : public UIKit::UIView {
  public:
    explicit TableRowView(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "TableRowView"; }

    const std::vector<std::shared_ptr<TableCell<Adapter>>>& items() const { return items_; }

    // Reuses the cells by position; cells beyond the texts leave the row.
    void load(const std::vector<UIKit::NSAttributedString>& cells, const std::vector<UIKit::CGFloat>& widths);

    // A point no cell contains still reaches the first cell whose columns span it.
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;

  private:
    std::vector<std::shared_ptr<TableCell<Adapter>>> items_;
    std::shared_ptr<AgentMessageContext> context_;
};

extern template class TableRowView<ResponseMarkdownAdapter>;
extern template class TableRowView<ThinkingMarkdownAdapter>;
