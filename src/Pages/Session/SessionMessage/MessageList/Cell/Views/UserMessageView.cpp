#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

UserMessageView::UserMessageView() {
    fileView_ = std::make_shared<UserMessageFilesView>([](const auto&) {});
    setupViews();
}

void UserMessageView::setupViews() {
    using namespace Layout;
    using UIKit::ViewFlexLayout;
    const bool rtl = UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
                     UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
    ViewFlexLayout::of(*this).direction(FlexDirection::column).paddingTop(12).paddingBottom(12);
    ViewFlexLayout::of(*fileView_).height(58).marginBottom(12);
    ViewFlexLayout::of(*bubbleWrapper_)
        .direction(rtl ? FlexDirection::rowReverse : FlexDirection::row)
        .justifyContent(FlexJustify::end)
        .paddingLeft(rtl ? 16 : 72)
        .paddingRight(rtl ? 72 : 16);
    ViewFlexLayout::of(*bubbleView_)
        .minWidth(bubbleCorner * 2 + 8)
        .direction(FlexDirection::column)
        .alignItems(FlexAlign::center)
        .shrink(1);
    ViewFlexLayout::of(*requestFragmentView_).marginTop(10).marginLeft(16).marginBottom(10).marginRight(16);
    ViewFlexLayout::of(*operationBar_).marginLeft(rtl ? 16 : 72).marginRight(rtl ? 72 : 16);
    bubbleView_->addSubview(requestFragmentView_);
    bubbleWrapper_->addSubview(bubbleView_);
    addSubview(fileView_);
    addSubview(bubbleWrapper_);
    addSubview(operationBar_);
    setFlexShown(*fileView_, false);
    bubbleView_->addGestureRecognizer(
        UIKit::UITapGestureRecognizer::make([this](UIKit::UIGestureRecognizer&) { bubbleTapped(); }));
}

void UserMessageView::setBubbleHidden(bool hidden) {
    bubbleHidden_ = hidden;
    setFlexShown(*bubbleWrapper_, !hidden);
}

void UserMessageView::updateFiles(const AppModels::Message& message) {
    const bool hasFiles = message.files && !message.files->empty();
    setFlexShown(*fileView_, hasFiles);
    fileView_->update(hasFiles ? *message.files : std::vector<std::shared_ptr<AppModels::Message::File>>{});
}

void UserMessageView::configure(const std::shared_ptr<AppModels::Message>& message) {
    currentMessage_ = message;
    using Scope = AppModels::Message::UserReloadScope;
    const auto scope = message->clientStatus.userReconfigScope;
    message->clientStatus.userReconfigScope.reset();
    if (!scope || scope->contains(Scope::prompt)) {
        ++contentRefreshes_;
        const auto request = AppModels::Message::Fragment::firstRequest(message->fragments);
        std::string prompt;
        for (const auto& f : message->fragments)
            if (auto r = f.request()) prompt += (prompt.empty() ? "" : "\n") + r->content;
        if (request)
            requestFragmentView_->configure(AppModels::Message::RequestFragment(request->id, prompt));
        auto measure = UIKit::UILabel::make();
        measure->setFont(UIKit::UIFont::systemFont(requestFragmentView_->fontSize()));
        measure->setText(prompt);
        promptWidth_ = prompt.empty() ? 0 : std::ceil(measure->sizeThatFits({1e6, 1e6}).width) + 1;
        UIKit::ViewFlexLayout::markDirty(*requestFragmentView_);
        updateFiles(*message);
        const bool hasFiles = message->files && !message->files->empty();
        setBubbleHidden(prompt.empty() && hasFiles);
    }
    if (!scope || scope->contains(Scope::operationBar)) {
        ++barRefreshes_;
        operationBar_->update(message);
    }
}

void UserMessageView::prepareLayout(UIKit::CGFloat width) {
    const UIKit::CGFloat available = std::max<UIKit::CGFloat>(0, width - 72 - 16);
    const UIKit::CGFloat bubble = std::clamp<UIKit::CGFloat>(promptWidth_ + 32, bubbleCorner * 2 + 8,
                                                             std::max(available, bubbleCorner * 2 + 8));
    UIKit::ViewFlexLayout::of(*bubbleView_).width(bubble);
    UIKit::ViewFlexLayout::of(*requestFragmentView_).width(bubble - 32);
}

void UserMessageView::bubbleTapped() {
    const auto message = currentMessage();
    const auto delegate = operationBar_->vm->delegate.lock();
    if (!message || !delegate) return;
    const bool allowed =
        message->id < -1 ? delegate->canEditUnsentMessage(message) : delegate->canEdit(message);
    if (!allowed) return;
    UIKit::UIImpactFeedbackGenerator(UIKit::UIImpactFeedbackStyle::light).impactOccurred();
    delegate->editMessage(message, MessageCellDelegate::Position::userBubble);
}
