/*
 * A view whose colour and height are set once in the constructor, so that loading has nothing to
 * do: load ignores the markup and the document context and returns the view itself. The message
 * context is stored and handed back for the MarkupLoader interface, and nothing drawn here depends
 * on it.
 */
#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"
#include "src/Views/UIKit/Palette.hpp"

// A thematic break: a one-point line across its column. It never changes.
template <MarkdownAdapter Adapter>
class ThematicBreakNodeView : public UIKit::UIView, public MarkupLoader {
  public:
    explicit ThematicBreakNodeView(std::shared_ptr<AgentMessageContext> context)
        : context_(std::move(context)) {
        setBackgroundColor(Palette::borderPrimary());
        // Only the height is fixed here; the width is left to the layout around it.
        UIKit::ViewFlexLayout::of(*this).height(1);
    }
    static std::shared_ptr<ThematicBreakNodeView> make(std::shared_ptr<AgentMessageContext> context) {
        return std::make_shared<ThematicBreakNodeView>(std::move(context));
    }
    std::string_view className() const override { return "ThematicBreakNodeView"; }

    UIKit::UIView& load(const Markup&, const DocumentContext&) override { return *this; }
    const std::shared_ptr<AgentMessageContext>& context() const override { return context_; }
    void setContext(std::shared_ptr<AgentMessageContext> context) override { context_ = std::move(context); }

  private:
    std::shared_ptr<AgentMessageContext> context_;
};
