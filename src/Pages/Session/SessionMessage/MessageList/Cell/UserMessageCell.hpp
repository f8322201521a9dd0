#pragma once

#include <memory>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"

// The row of a prompt: its view at most 768 points wide and centred.
class UserMessageCell : public BaseMessageCell {
  public:
    static constexpr const char* reuseIdentifier = "UserMessageCell";
    UserMessageCell();
    std::string_view className() const override { return "UserMessageCell"; }

    std::shared_ptr<MessageCellDelegate> delegate() const override;
    void setDelegate(const std::shared_ptr<MessageCellDelegate>& delegate) override;
    void configure(const std::shared_ptr<AppModels::Message>& message);
    // The prompt of this row is the one being edited.
    bool isBeingEdited() const;

    UserMessageView& innerView() { return *innerView_; }
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    void layoutSubviews() override;
    std::shared_ptr<UIKit::UIMenu> buildMenu() override;
    void reportMenuShown() override;

  private:
    const std::shared_ptr<UserMessageView> innerView_ = std::make_shared<UserMessageView>();
};
