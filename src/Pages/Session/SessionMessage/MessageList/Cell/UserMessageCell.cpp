/*
 * Keeps a prompt's row in step with the conversation's edit mode and sizes it for the list.
 * setDelegate stores the list in the inner view's operation bar and subscribes to the edit state;
 * each change then records the edited id, restyles the row and swaps the tap gesture that leaves
 * edit mode. configure brings in the message, and both routes end in applyEditingState.
 * prepareForReuse drops the message, the id and the subscription, so a reused row follows editing
 * again once setDelegate has run.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/UserMessageCell.hpp"

#include <algorithm>
#include <utility>

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/MessageContextMenuBuilder.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"

namespace {
// Measuring and final layout both cap the width with this value; if they differed, text could wrap
// differently from the height that was measured.
constexpr UIKit::CGFloat kUserMessageMaxWidth = 768;
}

UserMessageCell::UserMessageCell() {
    using namespace Layout;
    UIKit::ViewFlexLayout::of(contentView()).direction(FlexDirection::column).alignItems(FlexAlign::center);
    contentView().addSubview(innerView_);
    installContextMenuGestures();
}

UIKit::UIView* UserMessageCell::zoomTargetView() {
    return &innerView_->bubbleView();
}

// The row keeps no list pointer of its own: it reads the weak one in the operation bar's vm, so
// the result is null once the list is gone.
std::shared_ptr<MessageCellDelegate> UserMessageCell::delegate() const {
    return innerView_->operationBar().vm->delegate.lock();
}

void UserMessageCell::setDelegate(const std::shared_ptr<MessageCellDelegate>& delegate) {
    // Compared before the assignment below, because delegate() reads the very field that is about
    // to be overwritten.
    const bool same = delegate == this->delegate();
    innerView_->operationBar().vm->delegate = delegate;
    // The same list keeps its subscription (it is dropped on reuse, so a reused row replays the
    // edit state before it is configured).
    if (same && !cancellables_.empty()) return;
    subscribeEditing();
}

void UserMessageCell::subscribeEditing() {
    followEditing(cancellables_, &UserMessageCell::editingMessageDidChange);
}

void UserMessageCell::editingMessageDidChange(const std::shared_ptr<AppModels::Message>& editing) {
    // Stored first, since applyEditingState and isBeingEdited below both compare against it.
    editingMessageID_ = editing ? std::optional<AppModels::MessageId>(editing->id) : std::nullopt;
    if (const auto message = currentMessage_)
        UIKit::UIView::animate(0.2, [this, message] { applyEditingState(*message); });
    auto& content = contentView();
    if (editing) {
        content.setUserInteractionEnabled(isBeingEdited());
        // Edit mode can move from one prompt to another without ending, so the old tap is removed
        // before a new one is added and the row never holds two.
        if (exitEditGesture_) content.removeGestureRecognizer(*exitEditGesture_);
        // The cell owns the gesture and the gesture owns this closure, so a strong pointer here
        // would form a cycle. shared_from_this also needs the cell to be held by a shared_ptr
        // already.
        std::weak_ptr<UserMessageCell> weak = std::static_pointer_cast<UserMessageCell>(shared_from_this());
        exitEditGesture_ = UIKit::UITapGestureRecognizer::make([weak](UIKit::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->exitEdit();
        });
        content.addGestureRecognizer(exitEditGesture_);
        return;
    }
    content.setUserInteractionEnabled(true);
    // The exchange clears the field, while its temporary result keeps the gesture alive until the
    // removal has finished.
    if (exitEditGesture_) content.removeGestureRecognizer(*std::exchange(exitEditGesture_, nullptr));
}

// With prompt 7 being edited, row 7 gets alpha 1 and its editing look, while row 5 fades to 0.1.
void UserMessageCell::applyEditingState(const AppModels::Message& message) {
    if (!editingMessageID_) {
        contentView().setAlpha(1);
        innerView_->setEditing(false);
    } else if (*editingMessageID_ == message.id) {
        contentView().setAlpha(1);
        innerView_->setEditing(true);
    } else {
        contentView().setAlpha(0.1);
    }
}

// The first message after creation or reuse is styled at once; a later one on the same row fades
// over 0.2 seconds. The local copy keeps the message alive for the closure even if the field is
// reset.
void UserMessageCell::setCurrentMessage(std::shared_ptr<AppModels::Message> message) {
    const bool had = currentMessage_ != nullptr;
    currentMessage_ = std::move(message);
    if (!currentMessage_) return;
    const auto shown = currentMessage_;
    if (had)
        UIKit::UIView::animate(0.2, [this, shown] { applyEditingState(*shown); });
    else
        applyEditingState(*shown);
}

void UserMessageCell::exitEdit() {
    if (const auto d = delegate()) d->exitEditing();
}

void UserMessageCell::configure(const std::shared_ptr<AppModels::Message>& message) {
    innerView_->configure(message);
    needLayout_ = true;
    setCurrentMessage(message);
}

void UserMessageCell::prepareForReuse() {
    BaseMessageCell::prepareForReuse();
    currentMessage_.reset();
    editingMessageID_.reset();
    cancellables_.clear();
}

// Lays the row out for real to learn its height, hence the const_cast. Given width 1024 the prompt
// is measured at 768, given 390 at 390. Before configure, or while the menu is up, it returns the
// inner view's current size.
UIKit::CGSize UserMessageCell::sizeThatFits(UIKit::CGSize size) const {
    auto& self = const_cast<UserMessageCell&>(*this);
    const auto width = std::min(size.width, kUserMessageMaxWidth);
    UIKit::ViewFlexLayout::of(*innerView_).width(width);
    self.contentView().setFrame({0, 0, size.width, 0});
    // While the list lifts this row for its menu, the row keeps the size it was lifted at.
    if (needLayout_) {
        innerView_->prepareLayout(width);
        UIKit::ViewFlexLayout::layout(self.contentView(), Layout::FlexLayoutMode::adjustHeight);
    }
    return innerView_->frame().size;
}

void UserMessageCell::contextMenuWillShow() {
    needLayout_ = false;
}

void UserMessageCell::contextMenuDidEnd() {
    needLayout_ = true;
    UIKit::ViewFlexLayout::layout(contentView(), Layout::FlexLayoutMode::adjustHeight);
}

// Works from the final bounds, which need not match the width measured earlier. At 1024 points the
// inner view gets 768 and centring leaves 128 on each side.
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
    // The menu may outlive the row's use, so it looks the list up through a weak view each time it
    // asks, and gets null when either is gone.
    std::weak_ptr<UserMessageView> view =
        std::static_pointer_cast<UserMessageView>(innerView_->shared_from_this());
    return UIKit::UIMenu::make("", MessageContextMenuBuilder::userMenu(
                                       *d, message, [view]() -> std::shared_ptr<MessageCellDelegate> {
                                           auto v = view.lock();
                                           return v ? v->operationBar().vm->delegate.lock() : nullptr;
                                       }));
}

// Builds a whole menu just to learn whether there is one, so buildMenu must stay free of side
// effects.
bool UserMessageCell::canShowContextMenu() {
    const auto d = delegate();
    if (d && d->isInShareMode()) return false;
    if (!buildMenu()) return false;
    return !editingMessageID_ || isBeingEdited();
}

bool UserMessageCell::isBeingEdited() const {
    return editingMessageID_ && currentMessage_ && currentMessage_->id == *editingMessageID_;
}

void UserMessageCell::reportMenuShown() {
    const auto message = innerView_->currentMessage();
    if (auto d = delegate(); d && message) d->reportMenuShow(message);
}
