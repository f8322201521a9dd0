/*
 * Pairs a decorative bar with a nested container and presents the two as one loadable node view.
 * The constructor builds both children and load() reaches only the container.
 */
#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"

// A block quote: a thin bar at the leading edge and the quoted blocks beside it, rendered through
// a container of their own.
template <MarkdownAdapter Adapter>
class BlockQuoteNodeView : public UIKit::UIView, public MarkupLoader {
  public:
    // `nestingLevel`: that of the quoted blocks' container.
    BlockQuoteNodeView(std::shared_ptr<AgentMessageContext> context, int nestingLevel);
    static std::shared_ptr<BlockQuoteNodeView> make(std::shared_ptr<AgentMessageContext> context,
                                                    int nestingLevel) {
        return std::make_shared<BlockQuoteNodeView>(std::move(context), nestingLevel);
    }
    std::string_view className() const override { return "BlockQuoteNodeView"; }

    UIKit::UIView& leadingBar() { return *leadingBar_; }
    NormalContainerNodeView<Adapter>& contentView() { return *contentView_; }

    // Returns this view rather than the container, so a caller that places the result gets the bar
    // too.
    UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) override;
    const std::shared_ptr<AgentMessageContext>& context() const override { return context_; }
    void setContext(std::shared_ptr<AgentMessageContext> context) override { context_ = std::move(context); }

  private:
    std::shared_ptr<UIKit::UIView> leadingBar_;
    std::shared_ptr<NormalContainerNodeView<Adapter>> contentView_;
    // Must stay declared after contentView_: members are initialised in this order, and the
    // constructor copies the context into the container before moving it here.
    std::shared_ptr<AgentMessageContext> context_;
};

// The member definitions are in the .cpp, which instantiates these two adapters; a further adapter
// needs a line in both places or it will not link.
extern template class BlockQuoteNodeView<ResponseMarkdownAdapter>;
extern template class BlockQuoteNodeView<ThinkingMarkdownAdapter>;
