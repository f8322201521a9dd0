/*
 * Lays out an answer as one centred column and reaches the list through the answer's own view. The
 * delegate lives in the view's operation bar model, not in the cell, so the menu, its report and
 * the edit subscription all read it from there. Height comes from sizeThatFits, which lays out
 * again only when needLayout is raised, the width changes or the content has no width yet;
 * layoutSubviews then fits the same column to the final bounds. With content that is not an
 * AgentMessageView, live_ is null and the delegate, configure and menu methods do nothing.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"

#include <algorithm>
#include <limits>

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/MessageContextMenuBuilder.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupTitle.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"

namespace {
constexpr UIKit::CGFloat kMessageMaxWidth = 768;
}

AgentMessageCell::AgentMessageCell() : AgentMessageCell(std::make_shared<AgentMessageView>()) {}

// live_ is cast from the member content_, not from the parameter, which has been moved from by
// then; this relies on content_ being declared before live_.
AgentMessageCell::AgentMessageCell(std::shared_ptr<BaseAgentMessageView> content)
    : content_(std::move(content)), live_(std::dynamic_pointer_cast<AgentMessageView>(content_)) {
    using namespace Layout;
    UIKit::ViewFlexLayout::of(contentView()).direction(FlexDirection::column).alignItems(FlexAlign::center);
    contentView().addSubview(content_);
    if (live_) installContextMenuGestures();
}

std::shared_ptr<MessageCellDelegate> AgentMessageCell::delegate() const {
    if (!live_) return nullptr;
    return live_->operationBar().vm->delegate.lock();
}

void AgentMessageCell::setDelegate(const std::shared_ptr<MessageCellDelegate>& delegate) {
    // Setting the same delegate again returns here, so the edit subscription is not torn down and
    // rebuilt.
    if (!live_ || delegate == this->delegate()) return;
    live_->operationBar().vm->delegate = delegate;
    live_->fragmentsView().groupDelegate = delegate;
    // This must follow the assignment above, because followEditing reads the delegate back through
    // delegate(). With a null delegate it only drops the old subscription.
    subscribeEditing();
}

void AgentMessageCell::subscribeEditing() {
    followEditing(cancellables_, &AgentMessageCell::editingMessageDidChange);
}

void AgentMessageCell::editingMessageDidChange(const std::shared_ptr<AppModels::Message>& editing) {
    isEditingMessage_ = editing != nullptr;
    const bool dimmed = isEditingMessage_;
    UIKit::UIView::animate(0.2, [this, dimmed] { contentView().setAlpha(dimmed ? 0.1 : 1.0); });
    // Touches stop at once, without waiting for the 0.2 second fade.
    contentView().setUserInteractionEnabled(!dimmed);
}

void AgentMessageCell::configure(const std::string& sessionId,
                                 const std::shared_ptr<AppModels::Message>& message,
                                 const MakeResponseMarkdown& makeResponseMarkdown,
                                 const MakeThinkMarkdown& makeThinkMarkdown, bool isSignedIn,
                                 AppModels::SessionType sessionType) {
    if (!live_) return;
    live_->configure(sessionId, message, makeResponseMarkdown, makeThinkMarkdown, isSignedIn, sessionType);
    needLayout = true;
    // Set without animation, so a row configured during an edit is faded from the start.
    contentView().setAlpha(isEditingMessage_ ? 0.1 : 1.0);
}

// Returns the content's size, not the row's. For an offered width of 1024 the content gets
// min(1024, 768) = 768 and is centred with 128 on each side, and the returned width is 768.
UIKit::CGSize AgentMessageCell::sizeThatFits(UIKit::CGSize size) const {
    auto& self = const_cast<AgentMessageCell&>(*this);
    // A new width is ignored while the menu shows, so the lifted row keeps its layout.
    const bool newWidth = !menuShown_ && size.width != measuredWidth_;
    if (self.needLayout || newWidth || content_->frame().size.width == 0) {
        UIKit::ViewFlexLayout::of(*content_).width(std::min(size.width, kMessageMaxWidth));
        // The height starts at 0 and the adjustHeight pass takes it from the content.
        self.contentView().setFrame({0, 0, size.width, 0});
        UIKit::ViewFlexLayout::layout(self.contentView(), Layout::FlexLayoutMode::adjustHeight);
        self.needLayout = false;
        self.measuredWidth_ = size.width;
    }
    return content_->frame().size;
}

void AgentMessageCell::invalidateIntrinsicContentSize() {
    needLayout = true;
    BaseMessageCell::invalidateIntrinsicContentSize();
}

void AgentMessageCell::layoutSubviews() {
    BaseMessageCell::layoutSubviews();
    const auto width = bounds().size.width;
    // The width is set again because the final bounds can differ from the width last measured.
    UIKit::ViewFlexLayout::of(*content_).width(std::min(width, kMessageMaxWidth));
    contentView().setFrame(bounds());
    UIKit::ViewFlexLayout::layout(contentView(), Layout::FlexLayoutMode::fitContainer);
    content_->layoutIfNeeded();
}

std::shared_ptr<UIKit::UIMenu> AgentMessageCell::buildMenu() {
    if (!live_) return nullptr;
    const auto message = live_->currentMessage();
    const auto d = delegate();
    if (!message || !d) return nullptr;
    // An answer still in progress or stopped by the content filter has no menu, nor does one whose
    // id is the lowest value of its type.
    const auto status = message->displayStatus();
    if (status == AppModels::MessageStatus::wip || status == AppModels::MessageStatus::contentFilter)
        return nullptr;
    if (message->id == std::numeric_limits<AppModels::MessageId>::min()) return nullptr;
    // The handlers hold the view weakly, so an open menu does not keep it alive, and they find the
    // delegate that is set when an entry is tapped.
    std::weak_ptr<AgentMessageView> view = live_;
    return UIKit::UIMenu::make("", MessageContextMenuBuilder::assistantMenu(
                                       *d, message, [view]() -> std::shared_ptr<MessageCellDelegate> {
                                           auto v = view.lock();
                                           return v ? v->operationBar().vm->delegate.lock() : nullptr;
                                       }));
}

// Share mode and editing are checked only here, not in showContextMenu, so the gesture delegate
// has to ask this before a press begins.
bool AgentMessageCell::canShowContextMenu() {
    const auto d = delegate();
    const auto model = d ? d->listViewModel() : nullptr;
    if (model && model->isInShareMode.wrappedValue()) return false;
    if (!buildMenu()) return false;
    return !isEditingMessage_;
}

AgentGroupView* AgentMessageCell::findGroupView(UIKit::UIView& view) {
    if (auto* group = dynamic_cast<AgentGroupView*>(&view)) return group;
    for (const auto& child : view.subviews())
        if (auto* found = findGroupView(*child)) return found;
    return nullptr;
}

void AgentMessageCell::contextMenuWillShow() {
    // With the flag down and menuShown_ up, a measure during the menu returns the existing frame.
    needLayout = false;
    menuShown_ = true;
    // A title pinned below the group's top leaves the lifted picture open above it: the mask fills
    // that strip with the page colour.
    if (auto* group = findGroupView(*content_)) {
        const auto& title = group->groupTitle();
        const bool pinned = title && title->stickeyEnable() && title->frame().minY() > 0;
        group->zoomMaskView()->setHidden(!pinned);
    }
}

void AgentMessageCell::contextMenuDidEnd() {
    // Forces the next measure to lay out even at an unchanged width, which also picks up any width
    // ignored while the menu was up.
    needLayout = true;
    menuShown_ = false;
    UIKit::ViewFlexLayout::layout(contentView(), Layout::FlexLayoutMode::adjustHeight);
    if (auto* group = findGroupView(*content_)) group->zoomMaskView()->setHidden(true);
    setNeedsLayout();
}

void AgentMessageCell::reportMenuShown() {
    if (!live_) return;
    const auto message = live_->currentMessage();
    if (auto d = delegate(); d && message) d->reportMenuShow(message);
}
