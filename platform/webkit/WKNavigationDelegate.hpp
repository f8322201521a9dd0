#pragma once

#include <memory>

#include "platform/webkit/WKError.hpp"
#include "platform/webkit/WKNavigation.hpp"

namespace WebKit {

class WKWebView;

// What a web view tells about its loads and its page's process, on the main thread. Every method
// has an empty default.
class WKNavigationDelegate {
  public:
    virtual ~WKNavigationDelegate() = default;
    // The load ended: the document and its resources are in (the load event fired).
    virtual void webViewDidFinish(WKWebView& /*webView*/,
                                  const std::shared_ptr<WKNavigation>& /*navigation*/) {}
    // The load did not end within the time limit, was refused, or its browser went away.
    virtual void webViewDidFail(WKWebView& /*webView*/, const std::shared_ptr<WKNavigation>& /*navigation*/,
                                const WKError& /*error*/) {}
    // The page's process ended (crash, or the browser exited); a reload starts a new one.
    virtual void webViewWebContentProcessDidTerminate(WKWebView& /*webView*/) {}
};

}  // namespace WebKit
