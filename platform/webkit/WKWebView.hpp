#pragma once

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/concurrency/Task.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/json/JSONValue.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/webkit/WKError.hpp"
#include "platform/webkit/WKNavigation.hpp"
#include "platform/webkit/WKNavigationDelegate.hpp"
#include "platform/webkit/WKSnapshotConfiguration.hpp"
#include "platform/webkit/WKWebViewConfiguration.hpp"

namespace WebKit {

// A web page in a tab of the app's one headless browser. The page is laid out at the view's bounds
// size and the screen's scale. It reaches only the files under the folder its load was allowed to
// read (none for a page loaded from a string); every other request (other files, the network) is
// refused, and the page never navigates away from the document it was loaded with. Loads, script
// calls and snapshots each wait at most the configuration's time limit. In a window the view shows
// its page and passes the touches it gets on to the page. Main thread only.
class WKWebView : public UIKit::UIView {
  public:
    using ScriptResult = std::expected<std::optional<Foundation::JSONValue>, WKError>;
    using SnapshotResult = std::expected<std::shared_ptr<const UIKit::UIImage>, WKError>;

    explicit WKWebView(const UIKit::CGRect& frame, WKWebViewConfiguration configuration = {});
    ~WKWebView() override;
    std::string_view className() const override { return "WKWebView"; }

    const WKWebViewConfiguration& configuration() const;
    // Changes the time limit of the waits that start from now on.
    void setTimeout(std::chrono::milliseconds timeout);
    void setNavigationDelegate(std::weak_ptr<WKNavigationDelegate> delegate);

    // Transparent where the page draws nothing, when not opaque.
    bool isOpaque() const;
    void setOpaque(bool opaque);

    // Starts loading a local page that may read the files under readAccessURL (a folder, or the
    // page itself). The navigation is reported to the delegate when it finishes or fails.
    std::shared_ptr<WKNavigation> loadFileURL(const Foundation::URL& url,
                                              const Foundation::URL& readAccessURL);
    // Starts loading html as the document at baseURL (an https address, or the app's own folder):
    // the page gets the base address's origin, and the browser fetches nothing for it; its other
    // requests are refused as for any page. Whoever fetched the html vouches for it.
    std::shared_ptr<WKNavigation> loadHTMLString(std::string html, const Foundation::URL& baseURL);
    // Loads the last page again, in a new page process when the old one has gone; null when nothing
    // was loaded yet.
    std::shared_ptr<WKNavigation> reload();
    std::optional<Foundation::URL> url() const;

    // Runs functionBody as the body of an async function whose parameters are the arguments' names,
    // in the page's own script world, and waits for its promise. The value is what the body returned
    // (absent for undefined). A throw or a rejection gives javaScriptException.
    Concurrency::Task<ScriptResult> callAsyncJavaScript(
        std::string functionBody, std::map<std::string, Foundation::JSONValue> arguments = {});
    // Evaluates a script expression; its value as above.
    Concurrency::Task<ScriptResult> evaluateJavaScript(std::string script);
    // The page as an image at the screen's scale.
    Concurrency::Task<SnapshotResult> takeSnapshot(WKSnapshotConfiguration configuration = {});

    // In a window, the view shows its page as its layer's contents: a picture of the page is taken
    // after a load, a script call, touch input and a change of size, one picture at a time. True
    // while a picture is wanted or being taken.
    bool isUpdatingDisplay() const;

    // Starts the app's one browser process now when it is not running, so that it starts up while the
    // caller goes on (a failure to start is reported by the page that next needs it).
    static void startBrowserProcess();
    // Asks beside the caller what the browser's start needs to know of the system (whether its user
    // may sandbox it), so that the start does not wait for the answer.
    static void prepareBrowserProcess();
    // Ends the app's one browser process for good and removes its profile folder: pages that react
    // to its end start no new one. For a program that ends without running destructors.
    static void endBrowserProcess();

    // Touches reach the page as touch input (with the pointer events the page derives from them).
    void touchesBegan(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent* event) override;
    void touchesMoved(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent* event) override;
    void touchesEnded(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent* event) override;
    void touchesCancelled(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent* event) override;
    void didMoveToWindow() override;
    void layoutSubviews() override;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace WebKit
