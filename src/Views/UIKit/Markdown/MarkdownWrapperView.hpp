#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "platform/uikit/UIView.hpp"
#include "src/Markdown/Document.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"
#include "src/models/AppModels/Message.hpp"

// A developer view: a Markdown document rendered as answer text, outlined in red, its height
// printed on every layout pass. Nothing in the app opens it; the snapshot tool does.
class MarkdownWrapperView : public UIKit::UIView {
  public:
    // Why the sample document could not be read.
    struct Error {
        std::string message;
    };

    // The bundle's sample document, "MarkdownTest.md".
    static std::expected<std::shared_ptr<MarkdownWrapperView>, Error> make(const UIKit::CGRect& frame);
    // Any Markdown text that is valid UTF-8. Without a message, as in the app, code and diagram
    // blocks stay empty (they show nothing for a message that is gone); the snapshot tool gives
    // one, which the view keeps.
    static std::expected<std::shared_ptr<MarkdownWrapperView>, Error> make(
        const UIKit::CGRect& frame, std::string_view markdown,
        std::shared_ptr<AppModels::Message> message = nullptr);
    // A document parsed by the caller, drawn with its context (the numbers its citations show).
    static std::shared_ptr<MarkdownWrapperView> make(const UIKit::CGRect& frame, const Document& document,
                                                     const std::shared_ptr<DocumentContext>& context,
                                                     std::shared_ptr<AppModels::Message> message = nullptr);
    explicit MarkdownWrapperView(const UIKit::CGRect& frame);
    std::string_view className() const override { return "MarkdownWrapperView"; }

    NormalContainerNodeView<ResponseMarkdownAdapter>& markdownContainerView() {
        return *markdownContainerView_;
    }

    // The container pinned to the view's width and as tall as its content.
    void layoutSubviews() override;
    // The height the content takes at a width.
    UIKit::CGFloat heightForWidth(UIKit::CGFloat width);

  private:
    void show(const Document& document);

    std::shared_ptr<NormalContainerNodeView<ResponseMarkdownAdapter>> markdownContainerView_;
    std::shared_ptr<AppModels::Message> message_;
    std::shared_ptr<DocumentContext> documentContext_;
};
