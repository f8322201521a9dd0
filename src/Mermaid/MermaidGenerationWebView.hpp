#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/concurrency/Executor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/webkit/WKNavigationDelegate.hpp"
#include "platform/webkit/WKScriptMessageHandler.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "src/Mermaid/MermaidGeneration.hpp"
#include "src/Mermaid/MermaidOrientation.hpp"
#include "src/Mermaid/MermaidTheme.hpp"

// An off-screen web view with the generator page loaded, turning one Mermaid source at a time into a
// PNG. Each call carries a request id that the page's reply echoes, so a late reply of an earlier
// render is dropped; the reply is awaited at most replyTimeout. Main thread.
class MermaidGenerationWebView : public WebKit::WKNavigationDelegate,
                                 public WebKit::WKScriptMessageHandler,
                                 public std::enable_shared_from_this<MermaidGenerationWebView> {
  public:
    static constexpr const char* messageHandlerName = "vantorelMermaid";

    // Sets the web view up and starts loading the page.
    static std::shared_ptr<MermaidGenerationWebView> make(int id);
    ~MermaidGenerationWebView() override;

    void loadPage();
    // Starts a render; ignored (its completion is never called) while another one is in progress.
    void generate(const MermaidGenerationParams& params, MermaidGenerationParams::Completion completion);
    // Calls the page function once for the params.
    Concurrency::Task<std::expected<void, WebKit::WKError>> invoke(MermaidGenerationParams params);
    void finish(MermaidGeneration generation);

    void navigationDidFinish(const std::shared_ptr<WebKit::WKNavigation>& navigation);
    void handleReply(const WebKit::WKScriptMessage& message);

    void webViewDidFinish(WebKit::WKWebView& webView,
                          const std::shared_ptr<WebKit::WKNavigation>& navigation) override;
    void webViewDidFail(WebKit::WKWebView& webView, const std::shared_ptr<WebKit::WKNavigation>& navigation,
                        const WebKit::WKError& error) override;
    void webViewWebContentProcessDidTerminate(WebKit::WKWebView& webView) override;
    void userContentControllerDidReceive(WebKit::WKUserContentController& controller,
                                         const WebKit::WKScriptMessage& message) override;

    const int id;
    bool isWorking = false;
    std::shared_ptr<WebKit::WKWebView> inner;
    std::shared_ptr<WebKit::WKNavigation> currentNavigation;
    std::optional<MermaidGenerationParams> wipParams;
    MermaidTheme wipTheme = MermaidTheme::light;
    MermaidOrientation wipOrientation = MermaidOrientation::vertical;
    MermaidGenerationParams::Completion completion;
    // Called each time the awaited navigation ends (finished, or failed: the page is then used as it
    // is, and its calls fail).
    std::function<void()> onNavigationOver;
    // The id of the call whose reply is awaited (empty while none is).
    std::string wipRequestId;
    std::chrono::milliseconds replyTimeout = std::chrono::seconds(30);

  private:
    explicit MermaidGenerationWebView(int id);
    void setUp();
    static Concurrency::Task<void> invokeWithReload(std::shared_ptr<MermaidGenerationWebView> self,
                                                    MermaidGenerationParams params, std::uint64_t render);
    static Concurrency::Task<void> invokeRepaired(std::shared_ptr<MermaidGenerationWebView> self,
                                                  MermaidGenerationParams params, std::uint64_t render);
    void navigationEnded(const std::shared_ptr<WebKit::WKNavigation>& navigation);
    void awaitReply(const std::string& requestId);
    MermaidGeneration generation(std::expected<MermaidGenerationOutput, MermaidGenerationError> result) const;

    std::uint64_t render_ = 0;       // counts renders, so a task of an ended render stops
    std::uint64_t nextRequest_ = 0;  // counts page calls
    Concurrency::TimerToken replyTimer_;
};
