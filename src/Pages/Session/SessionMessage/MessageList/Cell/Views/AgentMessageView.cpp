#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

std::vector<AppModels::Message::Fragment> visibleFragments(const AppModels::Message& message) {
    using Case = AppModels::Message::Fragment::Case;
    const bool streaming = message.status == AppModels::MessageStatus::wip &&
                           message.quasiStatus == ServerModels::MessageStatus::WIP;
    std::vector<AppModels::Message::Fragment> visible;
    for (const auto& f : message.fragments) {
        if (f.kind() == Case::response && f.response()->content.empty()) continue;
        if (f.kind() == Case::think && f.think()->content.empty()) continue;
        if (f.kind() == Case::tip && streaming && f.tip()->hideOnWip.value_or(false)) continue;
        visible.push_back(f);
    }
    return visible;
}

AgentMessageView::AgentMessageView() {
    setupViews();
}

void AgentMessageView::setupViews() {
    using namespace Layout;
    using UIKit::ViewFlexLayout;
    const bool rtl = UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
                     UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
    auto row = std::make_shared<HotareaExtendableView>();
    row->pointInsideExtendedEdgeInsets = {12, 16, 12, 24};
    bubble_->pointInsideExtendedEdgeInsets = {12, 24, 12, 24};
    operationBar_->pointInsideExtendedEdgeInsets = {0, 24, 12, 24};
    ViewFlexLayout::of(*this)
        .direction(FlexDirection::column)
        .paddingTop(12)
        .paddingBottom(12)
        .paddingLeft(rtl ? 24 : 16)
        .paddingRight(rtl ? 16 : 24);
    ViewFlexLayout::of(*row).direction(rtl ? FlexDirection::rowReverse : FlexDirection::row);
    ViewFlexLayout::of(*bubble_).direction(FlexDirection::column).shrink(1).grow(1);
    if (rtl)
        ViewFlexLayout::of(*bubble_).marginRight(8);
    else
        ViewFlexLayout::of(*bubble_).marginLeft(8);
    auto fragments = fragmentsViewPointer();
    ViewFlexLayout::of(*fragments);
    ViewFlexLayout::of(*loadingView_).height(32).alignSelf(rtl ? FlexAlign::end : FlexAlign::start);
    bubble_->addSubview(fragments);
    bubble_->addSubview(loadingView_);
    bubble_->addSubview(operationBar_);
    row->addSubview(bubble_);
    addSubview(row);
}

void AgentMessageView::updateShareMode(const AppModels::Message& message) {
    const auto delegate = operationBar_->vm->delegate.lock();
    const auto model = delegate ? delegate->listViewModel() : nullptr;
    const bool inShare = model && model->isInShareMode.wrappedValue();
    const bool canSelect = inShare && message.id >= 0 && message.isShareable();
    setAlpha(!inShare || canSelect ? 1.0 : 0.4);
    fragmentsView().setInShare(inShare);
    operationBar_->setUserInteractionEnabled(!inShare);
    operationBar_->setAlpha(inShare ? 0.4 : 1.0);
}

void AgentMessageView::configure(const std::string& sessionId,
                                 const std::shared_ptr<AppModels::Message>& message,
                                 const MakeResponseMarkdown& makeResponseMarkdown,
                                 const MakeThinkMarkdown& makeThinkMarkdown, bool isSignedIn,
                                 AppModels::SessionType sessionType) {
    ++configureCount_;
    currentMessage_ = message;
    updateShareMode(*message);
    markdownContext().sessionId = sessionId;
    markdownContext().message = message;
    const auto visible = visibleFragments(*message);
    const bool barShown = operationBar_->configure(message, isSignedIn, sessionType);
    std::vector<std::shared_ptr<UIKit::UIView>> elements;
    bool showsOwnLoading = false;
    if (!visible.empty()) {
        setFlexShown(fragmentsView(), true);
        fragmentsView().update(sessionId, barShown, message, visible, makeResponseMarkdown, makeThinkMarkdown,
                               elements, showsOwnLoading);
    } else {
        setFlexShown(fragmentsView(), false);
    }
    elements.push_back(operationBar_);
    accessibilityElements.assign(elements.begin(), elements.end());
    loadingView_->show = !showsOwnLoading && message->displayStatus() == AppModels::MessageStatus::wip &&
                         message->child.branchIds.empty() && message->child.pileUpIds.empty() &&
                         (message->clientStatus.showLoading || message->clientStatus.hasPendingFragment);
    loadingView_->apply();
    if (!operationBar_->isHidden())
        UIKit::ViewFlexLayout::of(*operationBar_).marginTop(visible.empty() ? -6 : 8);
}
