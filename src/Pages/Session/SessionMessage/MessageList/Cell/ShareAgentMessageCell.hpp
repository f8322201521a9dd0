#pragma once

#include <memory>

#include "platform/uikit/UITableViewCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/ShareAgentMessageView.hpp"

// The off-screen row a share image draws each answer with.
class ShareAgentMessageCell : public UIKit::UITableViewCell {
  public:
    ShareAgentMessageCell();
    std::string_view className() const override { return "ShareAgentMessageCell"; }

    ShareAgentMessageView& innerView() { return *innerView_; }
    bool needLayout = false;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    void layoutSubviews() override;

  private:
    const std::shared_ptr<ShareAgentMessageView> innerView_ = ShareAgentMessageView::make();
};
