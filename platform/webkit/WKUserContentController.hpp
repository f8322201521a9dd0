#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/webkit/WKScriptMessageHandler.hpp"

namespace WebKit {

// The script message handlers of the web views that share it. Handlers are held weakly: the owner
// of a handler keeps it alive (a handler usually owns the web view, which owns this controller).
// Handlers added or removed take effect from the next page load.
class WKUserContentController {
  public:
    void add(const std::shared_ptr<WKScriptMessageHandler>& handler, const std::string& name);
    void removeScriptMessageHandler(const std::string& name);
    void removeAllScriptMessageHandlers();

    std::vector<std::string> handlerNames() const;
    // Hands a message to the handler of its name; false when there is none (or it is gone).
    bool deliver(const WKScriptMessage& message);

  private:
    std::map<std::string, std::weak_ptr<WKScriptMessageHandler>> handlers_;
};

}  // namespace WebKit
