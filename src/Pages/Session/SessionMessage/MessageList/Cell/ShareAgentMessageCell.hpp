#pragma once

#include <memory>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/ShareAgentMessageView.hpp"

// The answer's row as a share image draws it: the live row's layout around the share view, with
// no delegate, no editing fade and no context menu.
class ShareAgentMessageCell : public AgentMessageCell {
  public:
    ShareAgentMessageCell();
    std::string_view className() const override { return "ShareAgentMessageCell"; }

    std::shared_ptr<MessageCellDelegate> delegate() const override { return nullptr; }
    void setDelegate(const std::shared_ptr<MessageCellDelegate>&) override {}

    void configure(const std::string& sessionId, const std::shared_ptr<AppModels::Message>& message,
                   const MakeResponseMarkdown& makeResponseMarkdown,
                   const MakeThinkMarkdown& makeThinkMarkdown);

    ShareAgentMessageView& innerView() { return *innerView_; }

    std::shared_ptr<UIKit::UIMenu> buildMenu() override { return nullptr; }
    void contextMenuWillShow() override {}
    void contextMenuDidEnd() override {}

  private:
    explicit ShareAgentMessageCell(const std::shared_ptr<ShareAgentMessageView>& view);

    const std::shared_ptr<ShareAgentMessageView> innerView_;
};
