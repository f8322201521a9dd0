#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/concurrency/Task.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BaseAgentMessageView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ShareMessageDelegate.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

// An answer as a share image draws it: its fragments only, wider margins, nothing that opens
// anything. Diagrams render on their own; the image waits for every one started while the answer
// was configured.
class ShareAgentMessageView : public BaseAgentMessageView, public ShareMessageDelegate {
  public:
    // A diagram that never reports back must not hold the image forever.
    static constexpr std::chrono::seconds mermaidWaitLimit{10};

    static std::shared_ptr<ShareAgentMessageView> make();
    std::string_view className() const override { return "ShareAgentMessageView"; }

    void configure(const std::string& sessionId, const std::shared_ptr<AppModels::Message>& message,
                   const MakeResponseMarkdown& makeResponseMarkdown,
                   const MakeThinkMarkdown& makeThinkMarkdown);
    // True once every diagram has finished; false when the limit passed first. On the main actor.
    Concurrency::Task<bool> waitForMermaid(std::chrono::nanoseconds limit = mermaidWaitLimit);

    void mermaidDidStart(std::int64_t id) override;
    void mermaidDidFinish(std::int64_t id) override;

    bool mermaidOk() const { return mermaidOk_.wrappedValue(); }
    const std::set<std::int64_t>& wipMermaid() const { return wipMermaid_; }
    bool loadOver() const { return loadOver_; }

  protected:
    ShareAgentMessageView() = default;
    void setupViews() override;
    std::shared_ptr<AgentMessageContext> makeContext() override;

  private:
    CurrentValuePublished<bool> mermaidOk_{false};
    std::set<std::int64_t> wipMermaid_;
    bool loadOver_ = true;
};
