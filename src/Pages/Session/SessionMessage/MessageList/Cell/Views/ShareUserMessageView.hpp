#pragma once

#include <memory>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/RequestFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserBubbleView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageFileView.hpp"

// A prompt as a share image draws it: its files and its bubble, with wider margins and no bar,
// retry, hint or gestures.
class ShareUserMessageView : public BaseMessageView {
  public:
    ShareUserMessageView();
    std::string_view className() const override { return "ShareUserMessageView"; }

    void configure(const std::shared_ptr<AppModels::Message>& message);
    // Before a layout at this width: the bubble as wide as its text, at most the row allows.
    void prepareLayout(UIKit::CGFloat width);

    bool bubbleHidden() const { return bubbleHidden_; }
    UserBubbleView& bubbleView() { return *bubbleView_; }
    UserMessageFileView& fileView() { return *fileView_; }
    UnpreviewableFileRow& unpreviewableFileView() { return *unpreviewableFileView_; }

  protected:
    void setupViews() override;

  private:
    const std::shared_ptr<UIKit::UIView> bubbleWrapper_ = UIKit::UIView::make();
    const std::shared_ptr<UserBubbleView> bubbleView_ = std::make_shared<UserBubbleView>(22, 22, 22, 5);
    const std::shared_ptr<RequestFragmentView> requestFragmentView_ =
        std::make_shared<RequestFragmentView>(17, 26);
    const std::shared_ptr<UserMessageFileView> fileView_ =
        UserMessageFileView::make<ShareUserFileView>([](const auto&) {}, {});
    const std::shared_ptr<UnpreviewableFileRow> unpreviewableFileView_ =
        std::make_shared<UnpreviewableFileRow>(72, 32);
    bool bubbleHidden_ = false;
    UIKit::CGFloat promptWidth_ = 0;
};
