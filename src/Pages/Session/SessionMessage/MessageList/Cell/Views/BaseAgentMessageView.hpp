#pragma once

#include <memory>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentViewMaker.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentFragmentsView.hpp"
#include "src/Views/UIKit/HotareaExtendableView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"

// The content of an answer, live or in a share image: its fragment list over the message's
// Markdown node context, in a column (the bubble).
class BaseAgentMessageView : public BaseMessageView {
  public:
    BaseAgentMessageView();

    AgentFragmentsView& fragmentsView();
    AgentMessageContext& markdownContext();
    HotareaExtendableView& bubble() { return *bubble_; }

  protected:
    virtual std::shared_ptr<AgentMessageContext> makeContext() { return AgentMessageContext::make(); }
    // The factories of the fragment list; the base one's views do nothing when tapped.
    virtual std::shared_ptr<AgentViewMaker> makeViewMaker(
        const std::shared_ptr<AgentMessageContext>& context) {
        return AgentViewMaker::inert(context);
    }
    std::shared_ptr<AgentFragmentsView> fragmentsViewPointer();
    const std::shared_ptr<HotareaExtendableView> bubble_ = std::make_shared<HotareaExtendableView>();

  private:
    std::shared_ptr<AgentFragmentsView> fragmentsView_;
    std::shared_ptr<AgentMessageContext> markdownContext_;
};
