#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "src/Views/MermaidViewer/MermaidRunMermaidError.hpp"
#include "src/Views/MermaidViewer/MermaidViewerViewDelegate.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

namespace UIKit {
class UIViewController;
}

// The web view of the full-screen viewer: it loads the viewer page once, has it draw a source, and
// exports the drawn diagram as a PNG for the photo library. What the page draws is what the viewer
// shows. A page that fails to load, or whose process ends, is loaded again for the next run; a run
// waits for the page at most as long as the web view waits for a load.
class MermaidWebviewWrapperView : public UIKit::UIView, public WebKit::WKNavigationDelegate {
  public:
    // The failures an export or a save reports, besides the page's own codes.
    static constexpr const char* missingSource = "MISSING_SOURCE";
    static constexpr const char* nilResult = "NIL_RESULT";
    static constexpr const char* emptyData = "EMPTY_DATA";
    static constexpr const char* unexpectedError = "UNEXPECTED_ERROR";

    explicit MermaidWebviewWrapperView(const UIKit::CGRect& frame);
    // Set up and loading its page.
    static std::shared_ptr<MermaidWebviewWrapperView> make(const UIKit::CGRect& frame = {});
    std::string_view className() const override { return "MermaidWebviewWrapperView"; }

    std::weak_ptr<MermaidViewerViewDelegate> delegate;
    // The message whose diagram is shown; -1 before the first render.
    std::int64_t messageId = -1;

    WebKit::WKWebView& webView() { return *webView_; }
    const CurrentValuePublished<bool>& isWebViewReady() const { return isWebViewReady_; }
    bool isSaving() const { return isSaving_; }

    void loadPage();
    void navigationDidFinish(const std::shared_ptr<WebKit::WKNavigation>& navigation);

    // True when the page drew the source, false when it had nothing to change.
    Concurrency::Task<std::expected<bool, MermaidRunMermaidError>> runMermaid(std::string source);
    // Exports the drawn diagram and saves it to the photo library, with its toasts and one report of
    // how it ended. A second save while one runs is ignored.
    Concurrency::Task<void> saveImage(std::shared_ptr<UIKit::UIViewController> presenter,
                                      std::optional<std::string> content, std::int64_t mermaidId,
                                      bool isInline);
    // The PNG bytes of the drawn diagram, or nothing after the failure was shown and reported.
    Concurrency::Task<std::optional<Foundation::Data>> exportPngData(std::int64_t messageId,
                                                                     std::int64_t mermaidId, bool isInline);

    void webViewDidFinish(WebKit::WKWebView& webView,
                          const std::shared_ptr<WebKit::WKNavigation>& navigation) override;
    void webViewDidFail(WebKit::WKWebView& webView, const std::shared_ptr<WebKit::WKNavigation>& navigation,
                        const WebKit::WKError& error) override;
    void webViewWebContentProcessDidTerminate(WebKit::WKWebView& webView) override;
    void layoutSubviews() override;

  private:
    // True once the page is ready, false when its load failed.
    Concurrency::Task<bool> pageLoaded();
    void settleLoad(bool loaded);
    void failSave(const std::string& code, std::int64_t messageId, std::int64_t mermaidId, bool isInline);

    std::shared_ptr<WebKit::WKWebView> webView_;
    std::shared_ptr<WebKit::WKNavigation> mermaidPageNavigation_;
    bool loading_ = false;
    bool isSaving_ = false;
    CurrentValuePublished<bool> isWebViewReady_{false};
    std::vector<Concurrency::UnsafeContinuation<bool>> loadWaiters_;
};
