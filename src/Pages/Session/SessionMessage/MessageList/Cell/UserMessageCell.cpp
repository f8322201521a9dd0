#include "src/Pages/Session/SessionMessage/MessageList/Cell/UserMessageCell.hpp"

#include <algorithm>

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/MessageContextMenuBuilder.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"

namespace {
constexpr UIKit::CGFloat kUserMessageMaxWidth = 768;
}

UserMessageCell::UserMessageCell() {
    using namespace Layout;
    UIKit::ViewFlexLayout::of(contentView()).direction(FlexDirection::column).alignItems(FlexAlign::center);
    contentView().addSubview(innerView_);
}

std::shared_ptr<MessageCellDelegate> UserMessageCell::delegate() const {
    return innerView_->operationBar().vm->delegate.lock();
}

void UserMessageCell::setDelegate(const std::shared_ptr<MessageCellDelegate>& delegate) {
    innerView_->operationBar().vm->delegate = delegate;
}

void UserMessageCell::configure(const std::shared_ptr<AppModels::Message>& message) {
    innerView_->configure(message);
}

bool UserMessageCell::isBeingEdited() const {
    const auto d = delegate();
    const auto message = innerView_->currentMessage();
    return d && message && d->isBeingEdited(message);
}

UIKit::CGSize UserMessageCell::sizeThatFits(UIKit::CGSize size) const {
    auto& self = const_cast<UserMessageCell&>(*this);
    UIKit::ViewFlexLayout::of(*innerView_).width(std::min(size.width, kUserMessageMaxWidth));
    innerView_->prepareLayout(std::min(size.width, kUserMessageMaxWidth));
    self.contentView().setFrame({0, 0, size.width, 0});
    UIKit::ViewFlexLayout::layout(self.contentView(), Layout::FlexLayoutMode::adjustHeight);
    return {size.width, innerView_->frame().size.height};
}

void UserMessageCell::layoutSubviews() {
    BaseMessageCell::layoutSubviews();
    UIKit::ViewFlexLayout::of(*innerView_).width(std::min(bounds().size.width, kUserMessageMaxWidth));
    innerView_->prepareLayout(std::min(bounds().size.width, kUserMessageMaxWidth));
    contentView().setFrame(bounds());
    UIKit::ViewFlexLayout::layout(contentView(), Layout::FlexLayoutMode::fitContainer);
    innerView_->layoutIfNeeded();
}

std::shared_ptr<UIKit::UIMenu> UserMessageCell::buildMenu() {
    const auto message = innerView_->currentMessage();
    const auto d = delegate();
    if (!message || !d || innerView_->bubbleHidden()) return nullptr;
    // While another prompt is being edited, this one offers nothing.
    const auto model = d->listViewModel();
    if (model && model->editingInfo() && !d->isBeingEdited(message)) return nullptr;
    std::weak_ptr<UserMessageView> view =
        std::static_pointer_cast<UserMessageView>(innerView_->shared_from_this());
    return UIKit::UIMenu::make(
        "", MessageContextMenuBuilder::userMenu(*d, message, [view]() -> std::shared_ptr<MessageCellDelegate> {
            auto v = view.lock();
            return v ? v->operationBar().vm->delegate.lock() : nullptr;
        }));
}

void UserMessageCell::reportMenuShown() {
    const auto message = innerView_->currentMessage();
    if (auto d = delegate(); d && message) d->reportMenuShow(message);
}
