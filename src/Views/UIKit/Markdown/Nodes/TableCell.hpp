#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"
#include "src/foundation/Themable.hpp"

// One cell of a table: its text in a plain-text node view, 10 points in from the sides and 6
// from top and bottom, so links and badges in cells stay tappable.
template <MarkdownAdapter Adapter>
class TableCell : public UIKit::UIView, public Themable {
  public:
    static constexpr UIKit::CGFloat horizontalMargin = 10;
    static constexpr UIKit::CGFloat verticalMargin = 6;

    explicit TableCell(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "TableCell"; }

    PlainTextNodeView<Adapter>& inner() { return *inner_; }
    const PlainTextNodeView<Adapter>& inner() const { return *inner_; }
    // Sets the text when it differs from the shown one.
    void setText(const UIKit::NSAttributedString& text);

    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    // What sizeThatFits gives for a cell showing the text, without a cell.
    static UIKit::CGSize fittingSize(const UIKit::NSAttributedString& text, UIKit::CGSize size);
    // Adds the text to a batch to be set beside the main thread as fittingSize measures it.
    static bool prepareFitting(const UIKit::NSAttributedString& text, UIKit::CGSize size,
                               UIKit::NSLayoutManager::PreparedBatch& batch);
    // Layer borders do not follow the appearance by themselves.
    void themeDidChange() override;

  private:
    std::shared_ptr<PlainTextNodeView<Adapter>> inner_;
    std::shared_ptr<AgentMessageContext> context_;
};

// The base border width of tables: 2/3 point at scale 3 and above, 1 point below scale 2, half a
// point between.
UIKit::CGFloat tableBorderWidth();

extern template class TableCell<ResponseMarkdownAdapter>;
extern template class TableCell<ThinkingMarkdownAdapter>;
