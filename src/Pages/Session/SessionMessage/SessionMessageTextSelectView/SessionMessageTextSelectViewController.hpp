#pragma once

#include <memory>

#include "platform/uikit/UIViewController.hpp"
#include "src/MarkdownToText/MessageText.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"
#include "src/Views/UIKit/VTFixedLineHeightTextView.hpp"
#include "src/models/AppModels/Message.hpp"

// The page that shows one message's text as plain, selectable, scrolling text, so that any part
// of it can be copied. An answer is shown without its Markdown syntax, or as written without the
// citation markers, as the remote setting says. The text is taken once, when the page is made.
class SessionMessageTextSelectViewController : public UIKit::UIViewController {
  public:
    enum class RenderingMode { plainText, plainTextWithoutMarkdownSyntax };

    // The cache is the chat page's parsed answers: an answer already shown is not parsed again,
    // and one parsed here is kept for the page.
    SessionMessageTextSelectViewController(const AppModels::Message& message,
                                           MessageText::DocumentCache& cache);
    static std::shared_ptr<SessionMessageTextSelectViewController> make(const AppModels::Message& message,
                                                                        MessageText::DocumentCache& cache);
    std::string_view className() const override { return "SessionMessageTextSelectViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The setting's choice, read once for the process.
    static RenderingMode currentRenderingMode();
    static MessageText::Mode textMode(RenderingMode mode);

    const std::shared_ptr<VTFixedLineHeightTextView>& textView();
    RenderingMode renderingMode() const { return renderingMode_; }
    // The close button of the navigation bar's trailing end.
    const std::shared_ptr<VTNavigationBarCloseView>& closeView() const { return closeView_; }
    bool isFirstLayout() const { return isFirstLayout_; }

  private:
    void setupCloseButton();

    std::shared_ptr<VTFixedLineHeightTextView> textView_;
    RenderingMode renderingMode_;
    bool isFirstLayout_ = true;
    std::shared_ptr<VTNavigationBarCloseView> closeView_;
};
