#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/URL.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ShareMessageDelegate.hpp"

namespace AppModels {
class Message;
}

// What every node view of one assistant message shares: the message (not owned), the
// conversation, whether text can be selected, and what taps on links, badges and diagram switches
// do. Held jointly by the message's view, its caches and its node views. Main thread only.
class AgentMessageContext {
  public:
    static std::shared_ptr<AgentMessageContext> make() { return std::make_shared<AgentMessageContext>(); }

    std::weak_ptr<AppModels::Message> message;
    std::weak_ptr<ShareMessageDelegate> shareDelegate;
    std::string sessionId;
    // (Mermaid id within the document, true when the source is now shown)
    std::function<void(std::int64_t, bool)> onMermaidDisplayChange;
    // (citation number, the matching search result's address)
    std::function<void(std::int64_t, const Foundation::URL&)> openCitationAction;
    // (conversation id, reference number, id of the response the reference resolved to)
    std::function<void(const std::string&, std::int64_t, std::int64_t)> openReferenceAction;
    // A link in the text; only the schemes MarkdownLinkPolicy lets through reach it.
    std::function<void(const Foundation::URL&)> openMarkdownLinkAction;
    // Read when text and code views are made.
    bool isSelectable = false;
};
