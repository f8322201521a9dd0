#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Markdown/RawMarkup.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkdownCodeBlockTextView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"
#include "src/Views/UIKit/VTButton.hpp"

// A code block as a card: a banner with the language and a copy button, a hairline, and the
// highlighted code. Reasoning text shows the code alone. Loads compare the code and language with
// the last ones, so a streamed block that did not change is not highlighted again.
template <MarkdownAdapter Adapter>
class BlockCodeNodeView : public UIKit::UIView, public MarkupLoader {
  public:
    struct Layout {
        UIKit::CGFloat bannerDefaultHeight = 40;
        UIKit::CGFloat bannerHorizontalPadding = 14;
        UIKit::CGFloat cornerRadius = 12;
        UIKit::CGFloat interButtonSpacing = 12;
        UIKit::CGFloat buttonIconSize = 16;
        UIKit::NSDirectionalEdgeInsets buttonContentInset{6, 4, 6, 4};
        UIKit::CGFloat buttonImagePadding = 4;
        UIKit::NSDirectionalEdgeInsets imageButtonContentInset{6, 2, 6, 2};
        UIKit::CGFloat textViewHorizontalMargin = 14;
        UIKit::CGFloat textViewBottomMargin = 12;
        UIKit::CGFloat textViewTopMargin = 10;
    };

    explicit BlockCodeNodeView(std::shared_ptr<AgentMessageContext> context);
    // Made with its layout built.
    static std::shared_ptr<BlockCodeNodeView> make(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "BlockCodeNodeView"; }

    const Layout layout;

    UIKit::UIView& bannerView();
    UIKit::UILabel& bannerLabel();
    MarkdownCodeBlockTextView<Adapter>& textView();
    VTButton& copyButton();
    const std::shared_ptr<UIKit::UIView>& bannerDivider() const { return bannerDivider_; }
    UIKit::CGFloat cornerRadius() const { return layout.cornerRadius; }

    // Builds the flex tree; run once, right after construction.
    virtual void setupLayout();

    UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) override;
    const std::shared_ptr<AgentMessageContext>& context() const override { return context_; }
    void setContext(std::shared_ptr<AgentMessageContext> context) override { context_ = std::move(context); }

    // Shows the code (one trailing line break dropped) in the language; highlights only when
    // either differs from the last call. Code of an answer being written is taken in a frame's
    // share at a time.
    UIKit::UIView& update(std::string code, const std::string& language, bool copyEnabled,
                          bool written = false);

    const std::optional<std::string>& lastCode() const { return lastCode_; }
    const std::optional<std::string>& lastLanguage() const { return lastLanguage_; }

    // Puts the shown code on the pasteboard and tells the user.
    void copyCode();

    // The banner's text style at the current text size.
    static UIKit::CGFloat bannerFontSize();
    static UIKit::CGFloat bannerLineHeight();
    // The banner's language and its buttons' titles.
    static UIKit::UIFontPtr bannerFont();
    static UIKit::UIFontPtr bannerButtonFont();

  protected:
    std::shared_ptr<UIKit::UIView>& bannerViewPointer();
    std::shared_ptr<MarkdownCodeBlockTextView<Adapter>>& textViewPointer();
    std::shared_ptr<VTButton>& copyButtonPointer();

  private:
    std::shared_ptr<UIKit::UIView> bannerView_;
    std::shared_ptr<UIKit::UILabel> bannerLabel_;
    std::shared_ptr<MarkdownCodeBlockTextView<Adapter>> textView_;
    std::shared_ptr<VTButton> copyButton_;
    std::shared_ptr<UIKit::UIView> bannerDivider_;
    std::shared_ptr<AgentMessageContext> context_;
    std::optional<std::string> lastCode_;
    std::optional<std::string> lastLanguage_;
    // The node and copy state of the last load: the same node again (finished blocks keep theirs
    // across versions of a streamed document) skips even the comparison of the code.
    RawMarkupPtr lastNode_;
    bool lastCopyEnabled_ = false;
};

extern template class BlockCodeNodeView<ResponseMarkdownAdapter>;
extern template class BlockCodeNodeView<ThinkingMarkdownAdapter>;
