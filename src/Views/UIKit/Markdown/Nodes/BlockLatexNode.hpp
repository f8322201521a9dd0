#pragma once

#include <memory>
#include <string>
#include <variant>

#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"
#include "src/Views/UIKit/Markdown/Nodes/RIDeverScrollView.hpp"

// A display formula, typeset and centred in a sideways scroller; a source that does not parse or
// typeset shows as body text instead.
template <MarkdownAdapter Adapter>
class BlockLatexNode : public UIKit::UIView, public MarkupLoader, public ScrollableView {
  public:
    // What is shown: the typeset formula, or the source as text.
    struct Render {
        std::variant<std::shared_ptr<RIDeverRender>, std::string> value;
        bool isLatex() const { return value.index() == 0; }
        // The formula's source or the raw text.
        const std::string& source() const;
        // Same case and same source.
        friend bool operator==(const Render& a, const Render& b) {
            return a.value.index() == b.value.index() && a.source() == b.source();
        }
    };

    explicit BlockLatexNode(std::shared_ptr<AgentMessageContext> context);
    static std::shared_ptr<BlockLatexNode> make(std::shared_ptr<AgentMessageContext> context) {
        return std::make_shared<BlockLatexNode>(std::move(context));
    }
    std::string_view className() const override { return "BlockLatexNode"; }

    // Parses only a source that differs from the shown one; the same source takes the current
    // colour and width in place.
    UIKit::UIView& loadLatex(const std::string& latex);
    // A display formula node, or a block of inline formulas' source; anything else leaves the view.
    UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) override;
    const std::shared_ptr<AgentMessageContext>& context() const override { return context_; }
    void setContext(std::shared_ptr<AgentMessageContext> context) override { context_ = std::move(context); }
    void resetScrollOffset() override;

    const Render& render() const { return render_; }
    UIKit::UITextView& fallbackRawView() { return *fallbackRawView_; }
    RIDeverScrollView& latexScrollView() { return *latexScrollView_; }
    // Formulas parsed by this view (tests).
    int parseCount() const { return parseCount_; }

  private:
    std::shared_ptr<AgentMessageContext> context_;
    Render render_;
    std::shared_ptr<UIKit::UITextView> fallbackRawView_;
    std::shared_ptr<RIDeverScrollView> latexScrollView_;
    int parseCount_ = 0;
};

extern template class BlockLatexNode<ResponseMarkdownAdapter>;
extern template class BlockLatexNode<ThinkingMarkdownAdapter>;
