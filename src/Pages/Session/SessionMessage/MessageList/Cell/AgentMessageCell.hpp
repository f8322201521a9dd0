#pragma once

#include <memory>
#include <string>

#include "platform/combine/AnyCancellable.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"

class AgentGroupView;

// The row of an answer: its view at most 768 points wide and centred, faded while a prompt is
// being edited.
class AgentMessageCell : public BaseMessageCell {
  public:
    static constexpr const char* reuseIdentifier = "AgentMessageCell";
    AgentMessageCell();
    std::string_view className() const override { return "AgentMessageCell"; }

    std::shared_ptr<MessageCellDelegate> delegate() const override;
    void setDelegate(const std::shared_ptr<MessageCellDelegate>& delegate) override;

    void configure(const std::string& sessionId, const std::shared_ptr<AppModels::Message>& message,
                   const MakeResponseMarkdown& makeResponseMarkdown,
                   const MakeThinkMarkdown& makeThinkMarkdown, bool isSignedIn,
                   AppModels::SessionType sessionType);

    AgentMessageView& innerView() { return *live_; }
    bool isEditingMessage() const { return isEditingMessage_; }
    bool needLayout = false;

    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    // Text that grows on its own (taken in over frames) lays the content out again at the next measure.
    void invalidateIntrinsicContentSize() override;
    void layoutSubviews() override;
    std::shared_ptr<UIKit::UIMenu> buildMenu() override;
    bool canShowContextMenu() override;
    void contextMenuWillShow() override;
    void contextMenuDidEnd() override;
    void reportMenuShown() override;
    UIKit::UIView* zoomTargetView() override { return content_.get(); }

  protected:
    // The share form lays out its own view of the answer, which has no live controls.
    explicit AgentMessageCell(std::shared_ptr<BaseAgentMessageView> content);

  private:
    void subscribeEditing();
    // The first group view at or under the view, depth first.
    static AgentGroupView* findGroupView(UIKit::UIView& view);
    void editingMessageDidChange(const std::shared_ptr<AppModels::Message>& editing);

    const std::shared_ptr<BaseAgentMessageView> content_;
    const std::shared_ptr<AgentMessageView> live_;  // none in the share form
    Combine::Cancellables cancellables_;
    bool isEditingMessage_ = false;
    // The width of the last measure: another width lays the row out again.
    UIKit::CGFloat measuredWidth_ = 0;
    // While the context menu shows, the lifted row keeps its layout.
    bool menuShown_ = false;
};
