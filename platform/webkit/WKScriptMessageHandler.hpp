#pragma once

#include "platform/webkit/WKScriptMessage.hpp"

namespace WebKit {

class WKUserContentController;

// Receives the messages a page posts under the name the handler was added with, on the main thread.
class WKScriptMessageHandler {
  public:
    virtual ~WKScriptMessageHandler() = default;
    virtual void userContentControllerDidReceive(WKUserContentController& controller,
                                                 const WKScriptMessage& message) = 0;
};

}  // namespace WebKit
