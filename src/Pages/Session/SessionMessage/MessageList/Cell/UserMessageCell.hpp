#pragma once

#include <memory>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"

// The row of a prompt: its view at most 768 points wide and centred. It follows the conversation's
// edit mode: the edited row stays bright with only its bubble active, the other prompts dim, and a
// tap on a row leaves edit mode.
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
    // The id of the prompt being edited in the conversation; none outside edit mode.
    const std::optional<AppModels::MessageId>& editingMessageID() const { return editingMessageID_; }
    // The tap that leaves edit mode, present while edit mode is on.
    const std::shared_ptr<UIKit::UITapGestureRecognizer>& exitEditGesture() const { return exitEditGesture_; }
    void exitEdit();

    UserMessageView& innerView() { return *innerView_; }
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    void layoutSubviews() override;
    std::shared_ptr<UIKit::UIMenu> buildMenu() override;
    bool canShowContextMenu() override;
    void contextMenuWillShow() override;
    void contextMenuDidEnd() override;
    void reportMenuShown() override;
    void prepareForReuse() override;
    UIKit::UIView* zoomTargetView() override;

  private:
    void setCurrentMessage(std::shared_ptr<AppModels::Message> message);
    void applyEditingState(const AppModels::Message& message);
    void subscribeEditing();
    void editingMessageDidChange(const std::shared_ptr<AppModels::Message>& editing);

    Combine::Cancellables cancellables_;
    std::optional<AppModels::MessageId> editingMessageID_;
    std::shared_ptr<AppModels::Message> currentMessage_;
    std::shared_ptr<UIKit::UITapGestureRecognizer> exitEditGesture_;
    const std::shared_ptr<UserMessageView> innerView_ = std::make_shared<UserMessageView>();
    // Whether measuring lays the row out again; not while the list shows its menu.
    bool needLayout_ = false;
};
