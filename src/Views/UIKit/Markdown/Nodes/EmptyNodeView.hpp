/*
 * Fills the node view interface with a view that adds no subviews and ignores what it is given,
 * keeping only the message context.
 */
#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"

// A node view without content.
template <MarkdownAdapter Adapter>
class EmptyNodeView : public UIKit::UIView, public MarkupLoader {
  public:
    explicit EmptyNodeView(std::shared_ptr<AgentMessageContext> context) : context_(std::move(context)) {}
    std::string_view className() const override { return "EmptyNodeView"; }

    // Neither argument is read, so loading any node any number of times leaves the view as it is.
    UIKit::UIView& load(const Markup&, const DocumentContext&) override { return *this; }
    const std::shared_ptr<AgentMessageContext>& context() const override { return context_; }
    void setContext(std::shared_ptr<AgentMessageContext> context) override { context_ = std::move(context); }

  private:
    std::shared_ptr<AgentMessageContext> context_;
};
