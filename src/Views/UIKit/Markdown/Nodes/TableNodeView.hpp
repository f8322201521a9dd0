/*
 * Wraps the scrolling grid in a view that fits the Markdown loader interface: loads and scroll
 * resets go on to the inner scroller, which holds the table's texts and rows.
 */
#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeViewInnerScroll.hpp"

// A table block: its grid in a sideways scroller.
template <MarkdownAdapter Adapter>
class TableNodeView : public UIKit::UIView, public MarkupLoader, public ScrollableView {
  public:
    explicit TableNodeView(std::shared_ptr<AgentMessageContext> context);
    static std::shared_ptr<TableNodeView> make(std::shared_ptr<AgentMessageContext> context) {
        return std::make_shared<TableNodeView>(std::move(context));
    }
    std::string_view className() const override { return "TableNodeView"; }

    TableNodeViewInnerScroll<Adapter>& inner() { return *inner_; }

    UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) override;
    const std::shared_ptr<AgentMessageContext>& context() const override { return context_; }
    // Replaces this view's pointer only; the inner scroller keeps the one it was built with.
    void setContext(std::shared_ptr<AgentMessageContext> context) override { context_ = std::move(context); }
    void resetScrollOffset() override { inner_->setContentOffset({0, 0}, false); }

  private:
    // Must stay declared before context_: members initialise in declaration order, and the
    // constructor copies the context for the scroller before moving it.
    std::shared_ptr<TableNodeViewInnerScroll<Adapter>> inner_;
    std::shared_ptr<AgentMessageContext> context_;
};

extern template class TableNodeView<ResponseMarkdownAdapter>;
extern template class TableNodeView<ThinkingMarkdownAdapter>;
