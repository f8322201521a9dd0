#pragma once

#include <memory>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/RequestFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserBubbleView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageFilesView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageOperationBar.hpp"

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
    UserMessageFilesView& fileView() { return *fileView_; }
    UserMessageOperationBar& operationBar() { return *operationBar_; }
    bool bubbleHidden() const { return bubbleHidden_; }
    // How many times the prompt text and the files, and the bar, were refreshed.
    int contentRefreshes() const { return contentRefreshes_; }
    int barRefreshes() const { return barRefreshes_; }

  protected:
    void setupViews() override;

  private:
    void setBubbleHidden(bool hidden);
    void updateFiles(const AppModels::Message& message);
    void bubbleTapped();

    const std::shared_ptr<UIKit::UIView> bubbleWrapper_ = UIKit::UIView::make();
    const std::shared_ptr<UserBubbleView> bubbleView_ = std::make_shared<UserBubbleView>(22, 22, 22, 5);
    const std::shared_ptr<RequestFragmentView> requestFragmentView_ =
        std::make_shared<RequestFragmentView>(17, 26);
    std::shared_ptr<UserMessageFilesView> fileView_;
    const std::shared_ptr<UserMessageOperationBar> operationBar_ =
        std::make_shared<UserMessageOperationBar>();
    bool bubbleHidden_ = false;
    int contentRefreshes_ = 0;
    int barRefreshes_ = 0;
    // The prompt's width on one line.
    UIKit::CGFloat promptWidth_ = 0;
};
