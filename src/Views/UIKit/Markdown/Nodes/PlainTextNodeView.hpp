#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UITextView.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TextIntake.hpp"

// One run of prose: a read-only, non-scrolling text view that routes taps on links, citation
// badges and reference badges to the message's context.
template <MarkdownAdapter Adapter>
class PlainTextNodeView : public UIKit::UITextView,
                          public UIKit::UITextViewDelegate,
                          public MarkupTextLoader {
  public:
    explicit PlainTextNodeView(std::shared_ptr<AgentMessageContext> context);
    // Made with its tap recogniser and as its own delegate.
    static std::shared_ptr<PlainTextNodeView> make(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "PlainTextNodeView"; }

    // Text of an answer being written that goes on from the text shown is taken in a frame's share
    // at a time, the view growing as it catches up.
    UIKit::UIView& loadText(const UIKit::NSAttributedString& text) override;
    // Whether part of the text is still to be taken in.
    bool isTakingIn() const { return target_.has_value(); }
    // Shows the node's children text.
    UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) override;
    const std::shared_ptr<AgentMessageContext>& context() const override { return context_; }
    void setContext(std::shared_ptr<AgentMessageContext> context) override { context_ = std::move(context); }

    // The tap at a point of the view.
    void onTap(UIKit::CGPoint location);

    // Measured with this view's own layout manager, the height rounded up to a whole point.
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    // What sizeThatFits gives for a view of no insets showing the text, without a view.
    static UIKit::CGSize fittingSize(const UIKit::NSAttributedString& text, UIKit::CGSize size);
    // Adds the text to a batch to be set beside the main thread as fittingSize lays it out: a later
    // fittingSize of it finds it set. False when it is not sent.
    static bool prepareFitting(const UIKit::NSAttributedString& text, UIKit::CGSize size,
                               UIKit::NSLayoutManager::PreparedBatch& batch);

    // Links open through the tap only, never through the text view's own link handling.
    bool textViewShouldInteractWithURL(UIKit::UITextView&, const std::string&, UIKit::NSRange) override {
        return false;
    }

  private:
    struct Stack {
        std::shared_ptr<UIKit::NSTextStorage> storage;
        std::shared_ptr<UIKit::NSTextContainer> container;
    };
    static Stack makeStack();
    static UIKit::CGSize fittingSize(const UIKit::NSAttributedString& text, UIKit::CGSize size,
                                     const UIKit::UIEdgeInsets& inset, const PlainTextNodeView* view);
    PlainTextNodeView(std::shared_ptr<AgentMessageContext> context, Stack stack);

    // Shows as much more of target_ as is set beside the main thread, or as this frame has room for;
    // whether some is left.
    bool takeIn();
    // Sends target_ from its byte `from` on to be set beside the main thread.
    void sendAhead(std::size_t from);

    std::shared_ptr<AgentMessageContext> context_;
    // The text to show, while it is being taken in.
    std::optional<UIKit::NSAttributedString> target_;
    TextIntake::Ahead ahead_;
    // A view not placed yet has no width to set its text at: it sends it once the list has measured it.
    bool sendsWhenPlaced_ = false;
    TextIntake::Steps steps_;
};

extern template class PlainTextNodeView<ResponseMarkdownAdapter>;
extern template class PlainTextNodeView<ThinkingMarkdownAdapter>;
