/*
 * Maps each name to one handler and routes posted messages by that name.
 */
#include "platform/webkit/WKUserContentController.hpp"

namespace WebKit {

void WKUserContentController::add(const std::shared_ptr<WKScriptMessageHandler>& handler,
                                  const std::string& name) {
    // Adding a name again replaces its earlier handler.
    handlers_[name] = handler;
}

void WKUserContentController::removeScriptMessageHandler(const std::string& name) {
    handlers_.erase(name);
}

void WKUserContentController::removeAllScriptMessageHandlers() {
    handlers_.clear();
}

std::vector<std::string> WKUserContentController::handlerNames() const {
    std::vector<std::string> names;
    // Map order keeps the list sorted, so the web view's comparison with the installed names
    // ignores the order of adding; expired handlers are still listed.
    for (const auto& [name, handler] : handlers_) names.push_back(name);
    return names;
}

bool WKUserContentController::deliver(const WKScriptMessage& message) {
    const auto it = handlers_.find(message.name);
    if (it == handlers_.end()) return false;
    // The strong reference keeps the handler alive throughout the call.
    const auto handler = it->second.lock();
    if (!handler) return false;
    handler->userContentControllerDidReceive(*this, message);
    return true;
}

}  // namespace WebKit
