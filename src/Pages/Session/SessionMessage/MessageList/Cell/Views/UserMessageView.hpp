#pragma once

#include <memory>

#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/RequestFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageShareSelection.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageShareToggle.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserBubbleView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageFileView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageOperationBar.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"

// The content of a prompt's row: its files, its bubble at the trailing side and its bar. A
// configuration refreshes only the parts the message's reconfigure scope names.
class UserMessageView : public BaseMessageView {
  public:
    static constexpr UIKit::CGFloat bubbleCorner = 23;

    UserMessageView();
    std::string_view className() const override { return "UserMessageView"; }

    void configure(const std::shared_ptr<AppModels::Message>& message);
    // Before a layout at this width: the bubble as wide as its text, at most the row allows.
    void prepareLayout(UIKit::CGFloat width);

    UserBubbleView& bubbleView() { return *bubbleView_; }
    RequestFragmentView& requestFragmentView() { return *requestFragmentView_; }
    UserMessageFileView& fileView() { return *fileView_; }
    UnpreviewableFileRow& unpreviewableFileView() { return *unpreviewableFileView_; }
    UserMessageOperationBar& operationBar() { return *operationBar_; }
    bool bubbleHidden() const { return bubbleHidden_; }
    // The failed prompt's retry button beside the bubble, and the stream's hint under it.
    VTImageButton& retryView() { return *retryView_; }
    UIKit::UILabel& retryHintLabel() { return *retryHintLb_; }
    UIKit::UIView& retryHintWrapper() { return *retryHintWrapper_; }
    const std::optional<std::string>& hintText() const { return hintText_; }
    bool showRetry() const { return showRetry_; }
    MessageShareToggle& shareToggle() { return *shareToggle_; }
    const MessageShareMode& shareMode() const { return share_.mode(); }
    // The row's tap while messages are picked for sharing.
    void handleShareTap();
    // While its prompt is being edited, everything but the bubble fades and ignores touches.
    void setEditing(bool editing);

  protected:
    void setupViews() override;

  private:
    void setBubbleHidden(bool hidden);
    void updateFiles(const AppModels::Message& message);
    void bubbleTapped();
    std::shared_ptr<MessageCellDelegate> delegate() const;
    void updateShareMode(const std::shared_ptr<AppModels::Message>& message);
    void applyShareMode();
    void updateShareToggleSticky();
    void applyHint(const std::optional<std::string>& oldValue);
    void updateRetry(const AppModels::Message& message, const std::string& prompt);
    void applyShowRetry(bool oldValue);

    const std::shared_ptr<UIKit::UIView> column_ = UIKit::UIView::make();
    const std::shared_ptr<UIKit::UIView> bubbleWrapper_ = UIKit::UIView::make();
    const std::shared_ptr<MessageShareToggle> shareToggle_ = std::make_shared<MessageShareToggle>();
    std::shared_ptr<VTImageButton> retryView_;
    const std::shared_ptr<UIKit::UIView> retryHintWrapper_ = UIKit::UIView::make();
    const std::shared_ptr<UIKit::UILabel> retryHintLb_ = std::make_shared<UIKit::UILabel>();
    MessageShareSelection share_;
    std::optional<std::string> hintText_;
    bool showRetry_ = false;
    bool needHintAnimate_ = false;
    bool needRetryAnimate_ = false;
    const std::shared_ptr<UserBubbleView> bubbleView_ = std::make_shared<UserBubbleView>(22, 22, 22, 5);
    const std::shared_ptr<RequestFragmentView> requestFragmentView_ =
        std::make_shared<RequestFragmentView>(17, 26);
    std::shared_ptr<UserMessageFileView> fileView_;
    const std::shared_ptr<UnpreviewableFileRow> unpreviewableFileView_ =
        std::make_shared<UnpreviewableFileRow>(72, 16);
    const std::shared_ptr<UserMessageOperationBar> operationBar_ =
        std::make_shared<UserMessageOperationBar>();
    bool bubbleHidden_ = false;
    // The prompt's width on one line.
    UIKit::CGFloat promptWidth_ = 0;
};
