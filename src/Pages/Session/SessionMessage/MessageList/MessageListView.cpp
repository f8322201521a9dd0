/*
 * Shows a conversation as a table and keeps it in step with the session. Each committed
 * transaction reaches applyTransaction(), becomes a snapshot for the data source and ends in
 * transactionDidApply(), which frees the offset and refreshes the back-to-bottom button. Shared
 * scroll flags decide whether the reader is kept at the end while answers grow. Cells call back
 * into the list for their actions, and the list reports the event and passes the work to the view
 * model. Share mode, editing and an open context menu each set state that the other paths check
 * first.
 */
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"

#include <algorithm>
#include <chrono>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/MarkdownToText/MessageText.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AIAlertHeader.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/UserMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserBubbleView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/MessageListLinkOpener.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListEvents.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewConfigHideIndex.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewConfigShowIndex.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultViewController.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackBadViewController.hpp"
#include "src/Views/UIKit/Markdown/MathString.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ViewTreeWalkers.hpp"
#include "src/Views/UIKit/Navigation/ChatSheetStyle.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationController.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/ViewJump.hpp"
#include "src/app/Account/ComposerTextInput.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/foundation/Keyboard.hpp"
#include "src/foundation/SimultaneouslyGestureDelegate.hpp"

using AppModels::MessageUpdateType;
using AppModels::SessionTransactionModifier;

namespace {

// The list's own tap runs beside every other recogniser, but a control keeps its taps to itself:
// tapping a row's button acts on the button alone.
class ListTapDelegate : public SimultaneouslyGestureDelegate {
  public:
    // Climbs from the touched view up to, but not including, the recogniser's own view, and
    // refuses the touch if a control is met. A touch whose view has gone leaves nothing to climb,
    // so it is accepted.
    bool shouldReceiveTouch(UIKit::UIGestureRecognizer& recognizer, const UIKit::UITouch& touch) override {
        const auto hit = touch.view.lock();
        for (const UIKit::UIView* v = hit.get(); v && v != recognizer.view(); v = v->superviewPointer())
            if (dynamic_cast<const UIKit::UIControl*>(v)) return false;
        return true;
    }
};

// The view or its nearest ancestor of the kind.
template <class View>
const View* enclosing(const UIKit::UIView* view) {
    // The starting view counts as its own match. A null view skips the loop and gives null, so a
    // hitTest() that found nothing can be passed straight in.
    for (; view; view = view->superviewPointer())
        if (const auto* typed = dynamic_cast<const View*>(view)) return typed;
    return nullptr;
}

}  // namespace

// setup() calls shared_from_this(), which works once a shared_ptr owns the list and so cannot run
// in the constructor. Create lists through here, or they have no data source or bindings.
std::shared_ptr<MessageListView> MessageListView::make(std::shared_ptr<MessageListViewModel> viewModel) {
    auto list = std::make_shared<MessageListView>(std::move(viewModel));
    list->setup();
    return list;
}

MessageListView::MessageListView(std::shared_ptr<MessageListViewModel> viewModel)
    : TouchIntentionAwareTableView({}, UIKit::UITableViewStyle::plain), viewModel_(std::move(viewModel)) {}

MessageListView::~MessageListView() {
    resumeTimer_.cancel();
}

// The list is its own scroll delegate. In a const method shared_from_this() gives a pointer to
// const, so the constness is cast away to hand out a usable delegate that shares the same
// ownership.
std::shared_ptr<UIKit::UIScrollViewDelegate> MessageListView::scrollDelegate() const {
    return std::const_pointer_cast<MessageListView>(
        std::static_pointer_cast<const MessageListView>(shared_from_this()));
}

void MessageListView::setup() {
    registerClass<AgentMessageCell>(AgentMessageCell::reuseIdentifier);
    registerClass<UserMessageCell>(UserMessageCell::reuseIdentifier);
    // A header's kind is fixed when it is built, so each kind has its own reuse identifier. With a
    // shared one, a recycled normal header could turn up in a share preview.
    registerCell(AIAlertHeader::reuseIdentifier(AIAlertHeader::Kind::normal),
                 [] { return std::make_shared<AIAlertHeader>(AIAlertHeader::Kind::normal); });
    registerCell(AIAlertHeader::reuseIdentifier(AIAlertHeader::Kind::share),
                 [] { return std::make_shared<AIAlertHeader>(AIAlertHeader::Kind::share); });
    // UIKit then adds no safe area of its own to the insets, which lets distanceToBottom() and
    // showScrollPosition() reckon with contentInset() alone.
    setContentInsetAdjustmentBehavior(UIKit::UIScrollViewContentInsetAdjustmentBehavior::never);
    separatorStyle = UIKit::UITableViewCellSeparatorStyle::none;
    setBackgroundColor(MessageListColors::rowBackground());
    allowsSelection = false;
    auto self = std::static_pointer_cast<MessageListView>(shared_from_this());
    // The closure below is kept by the data source, which the list owns, so a strong pointer in it
    // would keep the list alive for good.
    std::weak_ptr<MessageListView> weak = self;
    dataSource_ =
        DataSource::make(self, [weak](UIKit::UITableView& table, UIKit::IndexPath path, const Item& item) {
            auto list = weak.lock();
            return list ? list->provideCell(table, path, item) : nullptr;
        });
    dataSource_->defaultRowAnimation = UIKit::UITableViewRowAnimation::fade;
    delegate = self;
    contextMenu_ = UIKit::UIContextMenuInteraction::make(
        std::static_pointer_cast<UIKit::UIContextMenuInteractionDelegate>(self));
    addInteraction(contextMenu_);
    // Bound before the commit at the end of this method, so that the first transaction already
    // finds its listener and fills the table.
    bindViewModel();
    bindExitEditContext();
    installCustomTap();
    const auto session = viewModel_->currentSession();
    // Without a session the table stays empty until a transaction arrives.
    if (!session) return;
    auto first = SessionTransactionModifier::make(session);
    // The first fill takes the same road as later changes: a transaction with the whole current
    // path, applied as a full reload and not as a diff.
    first->reloadPath(session->resolveCurrentPath(), AppModels::SessionPathRefreshType::reload(false, true));
    first->hasModified = true;
    if (!first->commited) session->commit(first);
}

void MessageListView::bindViewModel() {
    // Dropping the old subscriptions first means a second call would not apply each transaction
    // twice.
    cancellables_.clear();
    std::weak_ptr<MessageListView> weak = std::static_pointer_cast<MessageListView>(shared_from_this());
    cancellables_.push_back(viewModel_->transactionCommitNotifier.sink(
        [weak](const std::shared_ptr<SessionTransactionModifier>& transaction) {
            if (auto list = weak.lock()) list->applyTransaction(transaction);
        }));
    cancellables_.push_back(viewModel_->isInShareMode.sink([weak](bool on) {
        if (auto list = weak.lock()) list->shareModeDidChange(on);
    }));
}

// Keeps the context's isEnabled equal to "a prompt is being edited", which onCustomTap() and
// sidebarWillOpen() read. The listener is stored in the context itself, so it holds the context
// weakly to avoid a cycle.
void MessageListView::bindExitEditContext() {
    std::weak_ptr<ExitEditContext> weak = exitEditContext_;
    exitEditContext_->editListener = viewModel_->sessionBinding.editingInfo.sink(
        [weak](const std::optional<AppModels::Session::EditingInfo>& info) {
            if (auto context = weak.lock()) context->isEnabled = info.has_value();
        });
}

void MessageListView::installCustomTap() {
    std::weak_ptr<MessageListView> weak = std::static_pointer_cast<MessageListView>(shared_from_this());
    auto tap = UIKit::UITapGestureRecognizer::make([weak](UIKit::UIGestureRecognizer& recognizer) {
        // The handler can be called for other states too; acting on the recognised one alone makes
        // one tap count once.
        if (recognizer.state() != UIKit::UIGestureRecognizerStateRecognized) return;
        if (auto list = weak.lock()) list->onCustomTap(recognizer);
    });
    // The rows' own views (links, bubbles, menus) still get the touches of the tap.
    tap->cancelsTouchesInView = false;
    // Gesture recognisers do not retain their delegate in UIKit, so the list keeps it in a member.
    tapDelegate_ = std::make_shared<ListTapDelegate>();
    tap->delegate = tapDelegate_;
    addGestureRecognizer(tap);
}

// While a prompt is edited, a tap outside the edited cell ends the edit and does nothing more.
// Otherwise a tap outside a user bubble puts the keyboard away, and a tap on a bubble is left to
// the bubble.
void MessageListView::onCustomTap(UIKit::UIGestureRecognizer& recognizer) {
    const auto hit = hitTest(recognizer.locationInView(this), nullptr);
    if (exitEditContext_->isEnabled) {
        const auto* cell = enclosing<UserMessageCell>(hit.get());
        if (cell && cell->isBeingEdited()) return;
        viewModel_->exitEditing(nullptr, MessageListViewModel::ExitEditingReason::messageOverlay);
        return;
    }
    if (enclosing<UserBubbleView>(hit.get())) return;
    ComposerTextInput::endEditingFromFirstResponder();
}

void MessageListView::sidebarWillOpen() {
    if (exitEditContext_->isEnabled)
        viewModel_->exitEditing(nullptr, MessageListViewModel::ExitEditingReason::openSessionList);
}

// Maps an item to its cell: a session type stands for the header row, a message for a user or
// agent row. Every branch sets up the cell afresh from the item, since a dequeued cell may have
// shown another message.
std::shared_ptr<UIKit::UITableViewCell> MessageListView::provideCell(UIKit::UITableView& table,
                                                                     UIKit::IndexPath path,
                                                                     const Item& item) {
    if (const auto* type = std::get_if<AppModels::SessionType>(&item.value)) {
        const auto kind = *type == AppModels::SessionType::sharePreview ? AIAlertHeader::Kind::share
                                                                        : AIAlertHeader::Kind::normal;
        return table.dequeue<AIAlertHeader>(AIAlertHeader::reuseIdentifier(kind), path);
    }
    // The message pointer is alternative 1 of the item's variant; std::get would throw if the item
    // held anything else, so a further kind of item needs its own branch above.
    const auto& message = std::get<1>(item.value);
    auto self = std::static_pointer_cast<MessageListView>(shared_from_this());
    if (message->role == AppModels::MessageRole::user) {
        auto cell = table.dequeue<UserMessageCell>(UserMessageCell::reuseIdentifier, path);
        if (!cell) return nullptr;
        cell->setDelegate(self);
        cell->configure(message);
        return cell;
    }
    auto cell = table.dequeue<AgentMessageCell>(AgentMessageCell::reuseIdentifier, path);
    if (!cell) return nullptr;
    cell->setDelegate(self);
    const auto session = viewModel_->currentSession();
    // Without a session the cell gets an empty conversation id and the normal type. This differs
    // from sessionType(), which falls back to new_.
    cell->configure(session ? session->id : std::string(), message,
                    MessageListViewModel::responseMarkdownMaker(viewModel_),
                    MessageListViewModel::thinkMarkdownMaker(viewModel_), isSignedIn(),
                    session ? session->type : AppModels::SessionType::normal);
    return cell;
}

// Reads the rows from the data source's snapshot, which gives the order on screen and leaves out
// the header row. The session's messageStore would not do, as it is a lookup by id and not the
// shown path.
std::vector<std::shared_ptr<AppModels::Message>> MessageListView::displayedMessages() const {
    std::vector<std::shared_ptr<AppModels::Message>> messages;
    for (const auto& item : dataSource_->snapshot().itemIdentifiersInSection(Section::message))
        if (const auto* m = std::get_if<std::shared_ptr<AppModels::Message>>(&item.value))
            messages.push_back(*m);
    return messages;
}

// Finds the message by pointer, not by id, so another object with the same id is not matched. With
// four messages, the third and an offset of 1 give the fourth; an offset of 2 runs off the end and
// gives null.
std::shared_ptr<AppModels::Message> MessageListView::adjacentMessage(
    const std::shared_ptr<AppModels::Message>& message, int offset) const {
    const auto messages = displayedMessages();
    const auto it = std::find(messages.begin(), messages.end(), message);
    if (it == messages.end()) return nullptr;
    const long at = (it - messages.begin()) + offset;
    if (at < 0 || at >= static_cast<long>(messages.size())) return nullptr;
    return messages[static_cast<std::size_t>(at)];
}

// Gives nothing for a null message or one that is not on the shown path, so callers must check
// before asking for a cell.
std::optional<UIKit::IndexPath> MessageListView::indexPath(
    const std::shared_ptr<AppModels::Message>& message) const {
    if (!message) return std::nullopt;
    return dataSource_->snapshot().indexPathForItem(Item{message});
}

// Content 1000 high with a bottom inset of 50, seen through 600 points at offset 400, has 50
// points left. The result is negative when the list is pulled past its end or the content is
// shorter than the view.
UIKit::CGFloat MessageListView::distanceToBottom() const {
    return contentSize().height + contentInset().bottom - contentOffset().y - bounds().size.height;
}

// While lockOffset_ is set, moves that come through this override are dropped, which holds the
// list at a transaction's target offset until transactionDidApply(). scrollToBottom() calls the
// base method for its nudges and so goes round the lock.
void MessageListView::setContentOffset(UIKit::CGPoint offset) {
    if (lockOffset_) return;
    UIKit::UITableView::setContentOffset(offset);
}

// Applies one transaction in a fixed order: hooks, snapshot, updates and reloads, refresh options,
// target offset, apply, scroll, completion. Later steps use what earlier ones found, so moving one
// can change whether the list animates or scrolls.
void MessageListView::applyTransaction(const std::shared_ptr<SessionTransactionModifier>& transaction) {
    // A transaction that comes in while another is being applied is posted for a later main-actor
    // turn. Nesting it would start from a snapshot still being replaced and clear isReloading_ too
    // early. If the list is still busy then, it is posted again.
    if (isReloading_) {
        std::weak_ptr<MessageListView> weak = std::static_pointer_cast<MessageListView>(shared_from_this());
        Concurrency::MainActor::post([weak, transaction] {
            if (auto list = weak.lock()) list->applyTransaction(transaction);
        });
        return;
    }
    // Runs before the transaction's updates are read, so a hook can add to this very transaction,
    // as revalidateShareSelection() does.
    for (const auto& hook : sessionTransactionHook)
        if (hook->preUpdate) hook->preUpdate(*transaction);
    isReloading_ = true;
    // Completions gathered here run after isReloading_ is cleared, since showScrollPosition()
    // would otherwise stop before it updates the button.
    std::vector<std::function<void()>> deferred;
    const auto& session = transaction->session;
    auto snapshot = dataSource_->snapshot();
    // A path reload starts from an empty snapshot: the header row first, except for a new
    // conversation, then the messages in path order. Without one, the current snapshot is kept and
    // just marked below.
    if (transaction->pathReload) {
        snapshot = {};
        snapshot.appendSections({Section::message});
        if (session->type != AppModels::SessionType::new_) snapshot.appendItems({Item{session->type}});
        std::vector<Item> items;
        // An id with no stored message is skipped, so the count given to the hooks is that of the
        // message rows and can be lower than the length of the path.
        for (const auto id : transaction->pathReload->first)
            if (auto it = session->messageStore.find(id); it != session->messageStore.end())
                items.push_back(Item{it->second});
        snapshot.appendItems(items);
        const int count = static_cast<int>(items.size());
        for (const auto& hook : sessionTransactionHook)
            if (hook->onMessageCountChange) hook->onMessageCountChange(count);
    }
    bool animate = false, scroll = false, animateBackToBottomButton = true;
    // The reader follows the answer from the very bottom, measured before the apply, or from where
    // the list last came to rest at its end, whatever grew or shrank under the reader since.
    const bool atBottom = (followsEnd_ || distanceToBottom() <= 4) && !isContextMenuShowing;
    // Captures the snapshot by reference and so searches the rebuilt path after a reload. Messages
    // that are not on the path give nothing, and the loops below pass over them.
    const auto findItem = [&snapshot](AppModels::MessageId id) -> std::optional<Item> {
        for (const auto& item : snapshot.itemIdentifiersInSection(Section::message))
            if (const auto* m = std::get_if<std::shared_ptr<AppModels::Message>>(&item.value);
                m && (*m)->id == id)
                return item;
        return std::nullopt;
    };
    // One update can set both flags. New content scrolls just for a reader who was at the end; a
    // change of hint, retry or children animates wherever the reader is.
    const auto flags = [&](MessageUpdateType type) {
        if (type.rawValue & MessageUpdateType::content && atBottom) scroll = true;
        if (type.rawValue &
            (MessageUpdateType::hint | MessageUpdateType::retry | MessageUpdateType::children))
            animate = true;
    };
    using Scope = AppModels::Message::UserReloadScope;
    for (const auto& [id, type] : transaction->messageUpdate) {
        const auto item = findItem(id);
        if (!item) continue;
        const auto& message = std::get<1>(item->value);
        // Starts from the scope already waiting on the message and adds to it, so an earlier
        // update's parts are not lost when a second one arrives before they are drawn.
        auto scope = message->clientStatus.userReconfigScope.value_or(Scope{});
        if (type.rawValue & MessageUpdateType::hint) scope.insert(Scope::hint);
        if (type.rawValue & MessageUpdateType::retry) scope.insert(Scope::retry);
        if (type.rawValue & (MessageUpdateType::content | MessageUpdateType::prompt))
            scope.insert(Scope::prompt);
        if (type.rawValue & (MessageUpdateType::feedback | MessageUpdateType::children))
            scope.insert(Scope::operationBar);
        message->clientStatus.userReconfigScope = scope;
        // Reconfiguring keeps the row's existing cell and runs provideCell()'s set-up on it again,
        // which is why the message has to carry the scope of what changed.
        snapshot.reconfigureItems({*item});
        flags(type);
    }
    // A reload swaps the row's cell for a fresh one, so no scope is recorded. An id listed in both
    // maps is marked both ways.
    for (const auto& [id, type] : transaction->messageReload) {
        const auto item = findItem(id);
        if (!item) continue;
        snapshot.reloadItems({*item});
        flags(type);
    }
    bool fullReload = false;
    if (transaction->pathReload) {
        const auto& refresh = transaction->pathReload->second.value;
        if (const auto* normal = std::get_if<AppModels::SessionPathRefreshType::Normal>(&refresh)) {
            // The refresh's own choice replaces the animation that flags() asked for, whereas a
            // scroll already asked for is kept and can just be added to.
            animate = normal->animate;
            animateBackToBottomButton = normal->animateBackToBottomButton;
            scroll = scroll || normal->scrollToBottom;
        } else {
            const auto& reload = std::get<AppModels::SessionPathRefreshType::Reload>(refresh);
            fullReload = true;
            animateBackToBottomButton = reload.animateBackToBottomButton;
            scroll = scroll || reload.scrollToBottom;
        }
    }
    const auto targetOffset = transaction->targetOffset;
    // The offset is set before the lock goes on, because the lock would make setContentOffset()
    // ignore it.
    if (targetOffset) {
        setContentOffset({0, *targetOffset});
        lockOffset_ = true;
    }
    std::weak_ptr<MessageListView> weak = std::static_pointer_cast<MessageListView>(shared_from_this());
    // Runs exactly once, whichever way the apply ends, so the offset lock always comes off.
    auto completion = [weak, transaction, animateBackToBottomButton, targetOffset] {
        if (auto list = weak.lock())
            list->transactionDidApply(transaction, animateBackToBottomButton, targetOffset);
    };
    // The three ways differ in when the completion runs: after a full reload or an unanimated
    // apply it waits in `deferred`, and after an animated one the data source calls it, so the
    // offset lock lasts until then.
    if (fullReload) {
        dataSource_->applySnapshotUsingReloadData(std::move(snapshot));
        // Lays the new rows out now, so that the scroll below works from their real heights.
        layoutIfNeeded();
        deferred.push_back(completion);
    } else if (animate) {
        dataSource_->apply(std::move(snapshot), true, completion);
    } else {
        // The data source lays the list out once it has applied the snapshot: a second pass here
        // would solve the whole window again for nothing.
        UIKit::UIView::performWithoutAnimation([&] { dataSource_->apply(std::move(snapshot), false); });
        deferred.push_back(completion);
    }
    // A target offset wins over following the end. While a prompt is being edited the list also
    // stays put, so that the edited row is not carried away.
    if (scroll && !targetOffset && !(session && session->editingInfo.wrappedValue())) {
        scrollToBottom(animate, ScrollToBottomReason::transaction);
    }
    // Must come before the deferred jobs, which end in showScrollPosition().
    isReloading_ = false;
    for (auto& job : deferred) job();
}

// Closes a transaction: frees the offset, runs the caller's completion, refreshes the button, then
// nudges the list to force a layout at the final offset.
void MessageListView::transactionDidApply(const std::shared_ptr<SessionTransactionModifier>& transaction,
                                          bool animateBackToBottomButton,
                                          std::optional<double> targetOffset) {
    // Comes first, because the setContentOffset() calls below would be dropped while the lock is
    // on.
    lockOffset_ = false;
    if (transaction->_onCompletion) transaction->_onCompletion();
    // The transaction's choice holds for this one refresh; the flag then goes back to true for
    // ordinary scrolling.
    isBackToBottomButtonAnimated_ = animateBackToBottomButton;
    showScrollPosition();
    isBackToBottomButtonAnimated_ = true;
    // The offset goes from, say, 300 to 301, a layout runs, and it returns to 300, so layout sees
    // a moved offset even when the transaction left it alone. The flag makes scrollViewDidScroll()
    // ignore both steps, which would otherwise alter followsEnd_.
    isAdjustingOffsetForSticky_ = true;
    const UIKit::CGFloat y = targetOffset ? static_cast<UIKit::CGFloat>(*targetOffset) : contentOffset().y;
    setContentOffset({0, y + 1});
    setNeedsLayout();
    layoutIfNeeded();
    setContentOffset({0, y});
    isAdjustingOffsetForSticky_ = false;
}

// Just notes that the end should be followed; the scroll waits for layoutSubviews(), when the new
// height is known. The distance is taken before the base class handles the change, so a row that
// grows by 200 points does not make a reader at the end look far from it.
void MessageListView::cellDidInvalidateSize(const UIKit::UITableViewCell& cell) {
    // Near enough that the back-to-bottom button is not shown: the end of the answer in view.
    if ((followsEnd_ || distanceToBottom() <= 80) && !isContextMenuShowing) followsResize_ = true;
    TouchIntentionAwareTableView::cellDidInvalidateSize(cell);
}

// The base layout runs first so that contentSize() includes the grown row.
void MessageListView::layoutSubviews() {
    TouchIntentionAwareTableView::layoutSubviews();
    if (!followsResize_) return;
    // Cleared before the scroll, so a layout that the scroll itself causes does not scroll again.
    followsResize_ = false;
    if (distanceToBottom() > 0 && !isContextMenuShowing)
        scrollToBottom(false, ScrollToBottomReason::transaction);
}

// Scrolls to the last row and marks the end as followed. With no message section, or an empty one,
// it returns before touching any flag.
void MessageListView::scrollToBottom(bool animated, ScrollToBottomReason reason) {
    const auto snapshot = dataSource_->snapshot();
    const auto section = snapshot.indexOfSection(Section::message);
    if (!section) return;
    const int n = snapshot.numberOfItemsInSection(Section::message);
    if (n == 0) return;
    const UIKit::IndexPath target{*section, n - 1};
    followsEnd_ = true;
    // The plain scroll serves every case but one: an animated tap on the back-to-bottom button
    // while an answer is streaming.
    if (reason != ScrollToBottomReason::backToBottomButton || !animated ||
        !viewModel_->hasStoppableStream.wrappedValue()) {
        // Set for an animated scroll alone. It keeps scrollViewDidScroll() from reading the
        // positions on the way as the reader leaving the end, which would clear followsEnd_.
        scrollingToEnd_ = animated;
        scrollToRow(target, UIKit::UITableViewScrollPosition::bottom, animated);
        return;
    }
    // From here the output is paused, so the last row does not grow under the animation. Each path
    // from here relies on resumePausedStream() to start it again.
    viewModel_->pauseStreamOutput();
    const auto offset = contentOffset();
    // One point down, a layout, then one point up. The base method is called so that lockOffset_
    // cannot swallow the moves, and the second step reads the offset anew because the layout may
    // have changed it.
    UIKit::UITableView::setContentOffset({offset.x, offset.y + 1});
    setNeedsLayout();
    layoutIfNeeded();
    UIKit::UITableView::setContentOffset({contentOffset().x, contentOffset().y - 1});
    std::weak_ptr<MessageListViewModel> model = viewModel_;
    // Kept in a member until resumePausedStream() takes it. It holds the view model weakly, so a
    // pending block does not prolong the model's life.
    endScrollAnimationBlock_ = [model] {
        if (auto vm = model.lock()) vm->resumeStreamOutput();
    };
    std::weak_ptr<MessageListView> weak = std::static_pointer_cast<MessageListView>(shared_from_this());
    // The scroll starts in a later turn, after the layout above. Both flags are set again there,
    // as a scroll callback during the 17 ms may have cleared them.
    Concurrency::MainActor::postAfter(std::chrono::milliseconds(17), [weak, target] {
        if (auto list = weak.lock()) {
            list->followsEnd_ = true;
            list->scrollingToEnd_ = true;
            list->scrollToRow(target, UIKit::UITableViewScrollPosition::bottom, true);
        }
    });
    // A scroll that ends without its animation's end (no distance, the reader takes over) must not
    // leave the output paused.
    resumeTimer_.cancel();
    // The delay is in seconds and is cut to whole milliseconds, so a value of 1.5 would wait 1500.
    // An earlier timer is cancelled first, or it could resume the output in the middle of this
    // scroll.
    resumeTimer_ = Concurrency::MainActor::postAfter(
        std::chrono::milliseconds(static_cast<int>(backToBottomResumeDelay * 1000)), [weak] {
            if (auto list = weak.lock()) list->resumePausedStream();
        });
}

// Can be called from the animation's end, a drag and the timer, in any order. The block is moved
// out and the member cleared before it runs, so the first caller resumes the output and later ones
// find nothing. The explicit null is needed because a moved-from std::function has no defined
// content.
void MessageListView::resumePausedStream() {
    resumeTimer_.cancel();
    auto block = std::move(endScrollAnimationBlock_);
    endScrollAnimationBlock_ = nullptr;
    if (block) block();
}

void MessageListView::scrollViewDidEndScrollingAnimation(UIKit::UIScrollView&) {
    resumePausedStream();
}

// Works out after each move whether the reader is still at the end. Moves made by
// transactionDidApply()'s nudge are not counted.
void MessageListView::scrollViewDidScroll(UIKit::UIScrollView&) {
    if (isAdjustingOffsetForSticky_) return;
    // Once no scroll animation runs, whether it finished or was cut short, positions count as the
    // reader's again.
    if (!isScrollAnimating()) scrollingToEnd_ = false;
    if (!scrollingToEnd_) {
        // Four points of slack absorb rounding: 3 points from the end still follows, 5 does not.
        // applyTransaction() uses the same limit.
        followsEnd_ = distanceToBottom() <= 4;
        // A row's growth told before the reader scrolled away no longer pulls the reader back.
        if (distanceToBottom() > 80) followsResize_ = false;
    }
    showScrollPosition();
}

// Refreshes two things from the current offset: whether the notice above the list is fully in
// view, and whether the back-to-bottom button shows.
void MessageListView::showScrollPosition() {
    if (isAdjustingOffsetForSticky_) return;
    // The notice shows only when the list is pulled down past its top inset: at rest or scrolled up it
    // cannot, whatever its height, and measuring it costs the first frame a text layout.
    didAIAlertHeaderShow = false;
    if (contentOffset().y < -contentInset().top) {
        // Built once, on the first pull past the top, and kept for measuring; it is not the header
        // row the table shows.
        if (!alertHeaderMeasureView_)
            alertHeaderMeasureView_ = std::make_shared<AIAlertHeader>(AIAlertHeader::Kind::normal);
        const auto height = alertHeaderMeasureView_->sizeThatFits({bounds().size.width, 0}).height;
        // With a top inset of 100 and a notice 40 high, the offset has to go below -140 before the
        // notice counts as shown.
        didAIAlertHeaderShow = contentOffset().y < -contentInset().top - height;
    }
    // Content that does not fill the view needs no button. The value is written just when the
    // button is showing, so listeners are not told the same thing on each scroll.
    if (contentSize().height + contentInset().top + contentInset().bottom < bounds().size.height) {
        if (viewModel_->showBackToBottomButton.wrappedValue().first)
            viewModel_->showBackToBottomButton = std::pair<bool, bool>{false, isBackToBottomButtonAnimated_};
        return;
    }
    // Limited to a drag, so scrolls made by the code, such as following an answer, do not end an
    // edit.
    if (isDragging())
        viewModel_->exitEditing(nullptr, MessageListViewModel::ExitEditingReason::messageOverlay);
    // Offsets and heights are still changing during an apply; transactionDidApply() calls this
    // method again when they have settled.
    if (isReloading_) return;
    // The pair is "shown" and "animated". At 80 points the button is hidden and a growing row is
    // still followed in cellDidInvalidateSize(); beyond that the button shows.
    viewModel_->showBackToBottomButton =
        std::pair<bool, bool>{distanceToBottom() > 80, isBackToBottomButtonAnimated_};
}

// A drag takes over from a running scroll, whose animation may then not report its end, so paused
// output is resumed here before the edit and the keyboard are dismissed.
void MessageListView::scrollViewWillBeginDragging(UIKit::UIScrollView&) {
    resumePausedStream();
    viewModel_->exitEditing(nullptr, MessageListViewModel::ExitEditingReason::messageOverlay);
    ComposerTextInput::endEditingFromFirstResponder();
}

// Letting go while the notice is fully pulled into view turns it on for the current session. It
// relies on the flag that the last showScrollPosition() left, and nothing here turns it off again.
void MessageListView::scrollViewDidEndDragging(UIKit::UIScrollView&, bool) {
    if (!isAIContentAlertAlwaysVisibleInCurrentSession.wrappedValue() && didAIAlertHeaderShow)
        isAIContentAlertAlwaysVisibleInCurrentSession = true;
}

// Refuses the jump to the top during an edit, which would carry the edited prompt out of view.
bool MessageListView::scrollViewShouldScrollToTop(UIKit::UIScrollView&) {
    return !viewModel_->editingInfo();
}

void MessageListView::traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) {
    UIKit::UITableView::traitCollectionDidChange(previous);
    // Returns when light or dark mode is unchanged, so other trait changes cost no reload. Missing
    // previous traits are treated as a change.
    if (previous && previous->userInterfaceStyle == traitCollection().userInterfaceStyle) return;
    // Both caches are emptied before the reload, or the rows would be built again from content
    // made for the old appearance.
    viewModel_->clearDocumentCaches();
    MathString::clearCaches();
    reloadData();
}

AppModels::SessionType MessageListView::sessionType() const {
    const auto session = viewModel_->currentSession();
    return session ? session->type : AppModels::SessionType::new_;
}

// Accepts a user prompt with an id below -1, unless the next row is its own answer and also has
// such an id. So prompt -5 followed by its answer -6 cannot be edited, but it can if it is last,
// or if the next row is another prompt or an answer with id 12.
bool MessageListView::canEditUnsentMessage(const MessagePtr& message) const {
    if (!message || message->id >= -1 || message->role != AppModels::MessageRole::user) return false;
    const auto next = adjacentMessage(message, 1);
    if (!next || next->role == AppModels::MessageRole::user) return true;
    return next->parentId != message->id || next->id >= -1;
}

// `message` must not be null. The conversation type is checked first and rules out new
// conversations and share previews for every message.
bool MessageListView::canEdit(const MessagePtr& message) const {
    const auto type = sessionType();
    if (type == AppModels::SessionType::new_ || type == AppModels::SessionType::sharePreview) return false;
    // Unsent prompts are decided here, before banEdit and the sign-in check, which therefore apply
    // just to ids from -1 up.
    if (message->id < -1) return canEditUnsentMessage(message);
    if (message->banEdit) return false;
    return isSignedIn();
}

// The handler gets null when no prompt is being edited. The subscription goes into the caller's
// own collection, so it ends when the caller clears that and not with the list.
void MessageListView::observeEditingMessage(Combine::Cancellables& into,
                                            std::function<void(const MessagePtr&)> handler) {
    // The page's bindings, not one conversation: they follow the conversation shown.
    into.push_back(viewModel_->sessionBinding.editingInfo.sink(
        [handler = std::move(handler)](const std::optional<AppModels::Session::EditingInfo>& info) {
            handler(info ? info->editMessage : nullptr);
        }));
}

void MessageListView::exitEditing() {
    viewModel_->exitEditing(nullptr, MessageListViewModel::ExitEditingReason::messageOverlay);
}

// Compares ids and not pointers, so another object for the same message still matches. A null on
// either side gives false.
bool MessageListView::isBeingEdited(const MessagePtr& message) const {
    const auto info = viewModel_->editingInfo();
    return info && info->editMessage && message && info->editMessage->id == message->id;
}

std::string MessageListView::currentSessionId() const {
    const auto session = viewModel_->currentSession();
    return session ? session->id : std::string();
}

// A prompt is paired with the row after it and an answer with the row before it, as displayed. The
// first or last row may have no partner, and the share checks below then refuse it.
std::shared_ptr<AppModels::Message> MessageListView::sharePartner(const MessagePtr& message) const {
    if (!message) return nullptr;
    return adjacentMessage(message, message->role == AppModels::MessageRole::user ? 1 : -1);
}

// Both halves of the pair must have left their local ids behind; whether their content may be
// shared is a separate question, put by isSharePairShareable().
bool MessageListView::isSelectableForShare(const MessagePtr& message) const {
    if (isMuted() || !message || AppModels::isLocalMessageId(message->id)) return false;
    const auto partner = sharePartner(message);
    return partner && !AppModels::isLocalMessageId(partner->id);
}

bool MessageListView::isSharePairShareable(const MessagePtr& message) const {
    if (isMuted() || !message || !message->isShareable()) return false;
    const auto partner = sharePartner(message);
    return partner && partner->isShareable();
}

// Same shape as isSharePairShareable(), but it asks canOfferShare() of both halves, so the offer
// and the selection can follow different rules.
bool MessageListView::shouldOfferShare(const MessagePtr& message) const {
    if (isMuted() || !message || !message->canOfferShare()) return false;
    const auto partner = sharePartner(message);
    return partner && partner->canOfferShare();
}

// Enters share mode with the tapped pair picked. It does nothing if the mode is already on, which
// protects a selection in progress.
void MessageListView::handleShareButtonTap(const MessagePtr& message, Position position) {
    const auto session = viewModel_->currentSession();
    if (isMuted() || !message || !session || isInShareMode()) return;
    // Clears marks across the whole store, including messages off the shown path, so that none
    // from an earlier round is counted. It has to come before requestShareSelection(), which sets
    // the new ones.
    for (auto& [id, m] : session->messageStore)
        if (m) m->clientStatus.isShareSelected = false;
    session->clientStatus.isInShareMode = true;
    // Setting this value is what reaches shareModeDidChange(), through the subscription made in
    // bindViewModel().
    viewModel_->isInShareMode = true;
    MessageListEvents::shareButtonTap(session.get(), *message, position);
    requestShareSelection(message, true);
}

// Either half of a pair can be passed. The checks look at the answer, so a prompt is first swapped
// for the row after it, and a prompt without an answer is ignored.
void MessageListView::requestShareSelection(const MessagePtr& message, bool selected) {
    if (!message) return;
    const auto answer =
        message->role == AppModels::MessageRole::assistant ? message : adjacentMessage(message, 1);
    if (!answer || answer->role != AppModels::MessageRole::assistant) return;
    // An answer that cannot be shared leaves the marks as they are. The view model is still
    // notified, and the toast's wording depends on whether the content filter stopped the answer.
    if (!answer->isShareable()) {
        viewModel_->shareMessageCountDidChange();
        Toast::shared().show(Foundation::localizedString(
            answer->status == AppModels::MessageStatus::contentFilter ? "shareContentFilterStatusToast"
                                                                      : "shareUncertainStatusToast"));
        return;
    }
    // The selection is frozen while the shared content is being made from it.
    if (viewModel_->isGeneratingShareContent()) return;
    setSharePairSelected(message, selected, nullptr);
}

// Marks both halves alike, so a pair is never half selected by this call. Given a modifier, it
// adds the redraws to that and leaves the commit to the caller; given null, it makes and commits a
// transaction of its own.
void MessageListView::setSharePairSelected(const MessagePtr& message, bool selected,
                                           const std::shared_ptr<SessionTransactionModifier>& modifier) {
    const auto partner = sharePartner(message);
    const auto session = viewModel_->currentSession();
    if (!partner || !session) return;
    message->clientStatus.isShareSelected = selected;
    partner->clientStatus.isShareSelected = selected;
    auto transaction = modifier ? modifier : SessionTransactionModifier::make(session);
    recordShareSelectionUpdates(*transaction, message, partner);
    transaction->hasModified = true;
    if (!modifier && !transaction->commited) session->commit(transaction);
    viewModel_->shareMessageCountDidChange();
}

// Runs as a hook before each transaction in share mode and drops pairs that can no longer be
// shared. Redraws go into the transaction about to be applied, which avoids a commit from inside
// another.
void MessageListView::revalidateShareSelection(SessionTransactionModifier& modifier) {
    const auto session = viewModel_->currentSession();
    if (!session) return;
    bool changed = false;
    for (auto& [id, message] : session->messageStore) {
        // Dropping a pair clears both halves, so the second half fails this test when the loop
        // reaches it and the pair is recorded once.
        if (!message || !message->clientStatus.isShareSelected) continue;
        const auto partner = sharePartner(message);
        // A message whose partner is not on the shown path keeps its mark, as the pair cannot be
        // judged.
        if (!partner) continue;
        if (!isMuted() && message->isShareable() && partner->isShareable()) continue;
        message->clientStatus.isShareSelected = false;
        partner->clientStatus.isShareSelected = false;
        recordShareSelectionUpdates(modifier, message, partner);
        changed = true;
    }
    if (changed) viewModel_->shareMessageCountDidChange();
}

// Records the redraws and commits nothing; both callers see to it that the transaction is applied.
void MessageListView::recordShareSelectionUpdates(SessionTransactionModifier& modifier,
                                                  const MessagePtr& message, const MessagePtr& partner) const {
    const MessageUpdateType redraw{MessageUpdateType::shareSelection};
    // On a pad the picked rows bordering the pair are redrawn with it.
    if (UIKit::UIDevice::current().userInterfaceIdiom() == UIKit::UIUserInterfaceIdiom::pad) {
        const bool userFirst = message->role == AppModels::MessageRole::user;
        // Puts the pair in screen order whichever half was passed, so that the neighbours are the
        // row above the prompt and the row below the answer.
        const auto& user = userFirst ? message : partner;
        const auto& assistant = userFirst ? partner : message;
        // In the rows U1, A1, U2, A2, U3, picking U2 or A2 also redraws A1 and U3 if they are
        // selected. At either end of the list the neighbour is null and is skipped.
        for (const auto& neighbour : {adjacentMessage(user, -1), adjacentMessage(assistant, 1)})
            if (neighbour && neighbour->clientStatus.isShareSelected) modifier.updateMessage(neighbour, redraw);
    }
    modifier.updateMessage(message, redraw);
    modifier.updateMessage(partner, redraw);
}

// shownShareMode_ is empty until the first value arrives, and an empty optional equals neither
// true nor false. A first "off" is thus recorded but causes no reload, and a repeated value
// returns early.
void MessageListView::shareModeDidChange(bool on) {
    const bool first = !shownShareMode_;
    if (shownShareMode_ == on) return;
    shownShareMode_ = on;
    if (first && !on) return;
    const auto session = viewModel_->currentSession();
    if (on) {
        std::weak_ptr<MessageListView> weak = std::static_pointer_cast<MessageListView>(shared_from_this());
        // The closure is stored in a hook that the list owns, so it holds the list weakly.
        shareModeHook_->preUpdate = [weak](SessionTransactionModifier& modifier) {
            if (auto list = weak.lock()) list->revalidateShareSelection(modifier);
        };
        sessionTransactionHook.insert(shareModeHook_);
        for (const auto& cell : visibleCells())
            if (auto answer = std::dynamic_pointer_cast<AgentMessageCell>(cell))
                resetScrollableViews(answer->innerView());
    } else {
        // Emptied as well as removed, so the hook does nothing even where another reference to it
        // remains.
        shareModeHook_->preUpdate = nullptr;
        sessionTransactionHook.erase(shareModeHook_);
        if (session)
            for (auto& [id, m] : session->messageStore)
                if (m) m->clientStatus.isShareSelected = false;
    }
    if (!session) return;
    auto t = SessionTransactionModifier::make(session);
    // Reloads the whole path so that every row is set up again for the new mode. A reader within
    // 80 points of the end is taken back to it, and others keep their place.
    t->reloadPath(session->resolveCurrentPath(),
                  AppModels::SessionPathRefreshType::reload(false, distanceToBottom() <= 80));
    t->hasModified = true;
    session->commit(t);
}

// Prompts are copied without Markdown syntax whatever the setting says; for answers the setting
// decides. The event accepts a null session, so copying works without one.
void MessageListView::copyMessage(const MessagePtr& message, Position position) {
    if (!message) return;
    const auto mode =
        message->role == AppModels::MessageRole::user || AppSettings::copyTextWithoutMarkdownSyntax().value()
            ? MessageText::Mode::withoutMarkdownSyntax
            : MessageText::Mode::raw;
    UIKit::UIPasteboard::general().setString(
        MessageText::text(*message, mode, viewModel_->responseDocumentCache));
    MessageListEvents::copyMessageClick(viewModel_->currentSession().get(), *message, position);
    Toast::shared().show(Foundation::localizedString("copyOk"));
}

void MessageListView::selectText(const MessagePtr& message) {
    if (!message) return;
    MessageListEvents::textSelectionClick(viewModel_->currentSession().get(), *message);
    viewModel_->presentTextSelection(message);
}

// No event is sent from here: regenerate_click carries the id of the stream's transaction, which
// this method does not have.
void MessageListView::regenerate(const MessagePtr& message, Position position) {
    if (message && isSignedIn()) viewModel_->regenerate(message, position);
}

void MessageListView::likeMessage(const MessagePtr& message, Position position) {
    if (!message) return;
    MessageListEvents::messageFeedbackClick(viewModel_->currentSession().get(), *message, true, position);
    viewModel_->sendPositiveFeedback(message);
}

// Reports the "bad" tap at once and then opens the sheet, so a reader who closes the sheet has
// still sent this event. Submitting the sheet is a second event.
void MessageListView::dislikeMessage(const MessagePtr& message, Position position) {
    const auto controller = viewModel_->vc.lock();
    if (!message || !controller) return;
    MessageListEvents::messageFeedbackClick(viewModel_->currentSession().get(), *message, false, position);
    std::weak_ptr<MessageListView> weak = std::static_pointer_cast<MessageListView>(shared_from_this());
    // The list holds the sheet through feedbackVC and the sheet holds these closures, so they take
    // the list weakly to avoid a cycle. If the list has gone by then, submitting sends just the
    // event.
    auto sheet = FeedbackBadViewController::make(
        [weak, message](std::optional<AppModels::Request::Feedback::Tag> tag, const std::string& text) {
            if (auto list = weak.lock())
                list->submitNegativeFeedback(message, tag, text);
            else
                MessageListEvents::messageBadFeedbackSubmit(VTEvent::currentChatSessionId(), message->id);
        },
        [weak] {
            auto list = weak.lock();
            if (list && list->feedbackVC) list->feedbackVC->dismiss(true);
        });
    feedbackVC = sheet;
    const bool phone = UIKit::UIDevice::current().userInterfaceIdiom() == UIKit::UIUserInterfaceIdiom::phone;
    sheet->displayMode = phone ? FeedbackBadViewController::DisplayMode::fixed(feedbackSheetFixedHeight)
                               : FeedbackBadViewController::DisplayMode::stickyButton();
    ChatSheetStyle::applyBeforeSystem26(sheet, nullptr);
    // The height is worked out by a closure each time the sheet asks, so it can follow the
    // keyboard.
    sheet->sheetPresentationController()->setDetents({UIKit::UISheetPresentationController::Detent::custom(
        "feedback", [weak](const auto&) { return feedbackSheetHeight(weak.lock().get()); })});
    controller->present(sheet, true);
}

// With the keyboard up, the bottom safe area is taken off: a fixed height of 500 and an inset of
// 34 would give 466. A list that has gone gives the full fixed height.
UIKit::CGFloat MessageListView::feedbackSheetHeight(const MessageListView* list) {
    if (list && Keyboard::shared().isShown()) return feedbackSheetFixedHeight - list->safeAreaInsets().bottom;
    return feedbackSheetFixedHeight;
}

// Closes the sheet before sending, so it does not wait for the outcome of the request.
void MessageListView::submitNegativeFeedback(const MessagePtr& message,
                                             std::optional<AppModels::Request::Feedback::Tag> tag,
                                             const std::string& text) {
    if (feedbackVC) feedbackVC->dismiss(true);
    viewModel_->sendNegativeFeedback(message, tag, text);
    MessageListEvents::messageBadFeedbackSubmit(VTEvent::currentChatSessionId(), message->id);
}

void MessageListView::clearFeedback(const MessagePtr& message) {
    viewModel_->clearFeedback(message);
}

void MessageListView::editMessage(const MessagePtr& message, Position position) {
    if (!message) return;
    const auto info = viewModel_->editingInfo();
    const auto controller = viewModel_->vc.lock();
    // A second tap on the prompt being edited points at the composer that holds it.
    if (info && info->editMessage && info->editMessage->id == message->id && controller) {
        jump(controller->composerBackground(),
             ViewJump{12, 0.5, 0.5, 0, UIKit::UIViewAnimationOptions::curveEaseOut});
        if (auto* text = controller->composerTextView()) text->becomeFirstResponder();
    }
    // A second tap on the same prompt gets here too, after the jump above, and is reported and
    // started like the first.
    viewModel_->reportEditInputClick(message, position);
    viewModel_->startEditing(message, position);
}

void MessageListView::continueMessage(const MessagePtr& message) {
    if (message && isSignedIn()) viewModel_->continueMessage(message);
}

void MessageListView::resumeMessage(const MessagePtr& message) {
    if (message) viewModel_->resumeMessage(message);
}

// Just messages that still have a local id can be sent again; one with a server id is ignored.
void MessageListView::resendMessage(const MessagePtr& message) {
    if (message && AppModels::isLocalMessageId(message->id)) viewModel_->resendMessage(message);
}

// Reports the switch and reloads the path. `to` is used to find the index for the event and is not
// passed to the reload, which takes place even without a message or session.
void MessageListView::switchBranch(const MessagePtr& message, int from, AppModels::MessageId to,
                                   std::function<void()> completion) {
    const auto session = viewModel_->currentSession();
    if (message && session) {
        // The branches are the parent's answers (or prompts); indexes count from 0 as `from` does.
        const auto parent = session->messageStore.find(message->parentId);
        const auto* branches = parent != session->messageStore.end() && parent->second
                                   ? &parent->second->child.branchIds
                                   : nullptr;
        // With branches 7, 9 and 12 and a `to` of 12, the target is 2 and the total 3. If the
        // parent is not stored, -1 and 0 are reported.
        int target = -1, total = 0;
        if (branches) {
            total = static_cast<int>(branches->size());
            const auto at = std::find(branches->begin(), branches->end(), to);
            if (at != branches->end()) target = static_cast<int>(at - branches->begin());
        }
        MessageListEvents::switchMessageBranch(session.get(), *message, from, target, total);
    }
    viewModel_->reloadCurrentPath(std::move(completion));
}

void MessageListView::carouselDidAdvance(const MessagePtr& message) {
    viewModel_->updateMessage(message, {MessageUpdateType::carousel}, std::nullopt);
}

void MessageListView::reportMenuShow(const MessagePtr& message) {
    if (message) MessageListEvents::messageMenuShow(viewModel_->currentSession().get(), *message);
}

// Ignored while a context menu is open, as willDisplayMenu() sets isInPreview. The event takes the
// state after the tap, hence !fold.
void MessageListView::foldFragmentGroup(const MessagePtr& message, std::int64_t groupId, bool fold) {
    if (viewModel_->isInPreview || !message) return;
    MessageListEvents::groupExpandCollapse(viewModel_->currentSession().get(), *message, !fold);
    // The fold state lives on the message and not in the cell, so it survives the cell being
    // reused for another row.
    if (fold)
        message->clientStatus.foldGroups.insert(groupId);
    else
        message->clientStatus.foldGroups.erase(groupId);
    // Stays empty when the row has no cell on screen or the group is not in it, and the update
    // then asks for no particular offset.
    std::optional<double> targetOffset;
    const auto path = indexPath(message);
    const auto cell = path ? std::dynamic_pointer_cast<AgentMessageCell>(cellForRowAt(*path)) : nullptr;
    std::shared_ptr<AgentGroupView> group;
    if (cell)
        for (const auto& g : cell->innerView().fragmentsView().groupViews())
            if (g->groupId() == groupId) group = g;
    if (group) {
        const auto& title = *group->groupTitle();
        if (fold) {
            if (title.frame().minY() > 8) targetOffset = contentOffset().y - title.frame().minY() - 8;
        } else if (const auto bar = topbar.lock()) {
            const auto inBar = title.convertRectTo(title.bounds(), bar.get());
            if (inBar.minY() < bar->bounds().maxY())
                targetOffset = contentOffset().y + (bar->bounds().maxY() - inBar.minY());
        }
    }
    viewModel_->updateMessage(message, {MessageUpdateType::fold}, targetOffset);
}

// Opens the results in a sheet over the page's controller, and does and reports nothing if that
// has gone. The kind of list decides the title, whether indexes show and the type named in the
// event.
void MessageListView::showSearchResults(const std::vector<AppModels::Message::SearchResult>& results,
                                        AppModels::MessageId messageId, const SearchListType& listType) {
    const auto controller = viewModel_->vc.lock();
    if (!controller) return;
    using Kind = SearchListType::Kind;
    const auto title = Foundation::localizedString(
        listType.kind == Kind::mergeOpen ? "mergeToolFindOpenTitle" : "messageSearchPageTtitle");
    const auto sessionId = currentSessionId();
    // A tap on an inline reference sends this event in addition to the search_list_expand at the
    // end.
    if (listType.kind == Kind::reference && listType.target)
        MessageListEvents::inlineReferenceClick(sessionId, messageId, *listType.target);
    std::weak_ptr<MessageListView> weak = std::static_pointer_cast<MessageListView>(shared_from_this());
    // The ids are copied when the sheet opens, so a link tapped later is reported against the
    // message these results belong to, even if another conversation is shown by then.
    auto onShowUrl = [weak, sessionId, messageId](const Foundation::URL& url, UIKit::UIViewController& page) {
        if (auto list = weak.lock()) list->openSearchResultURL(url, page, sessionId, messageId);
    };
    std::shared_ptr<UIKit::UIViewController> page;
    // Single searches and summaries number their results; every other kind uses the page without
    // indexes.
    if (listType.kind == Kind::singleSearch || listType.kind == Kind::summary)
        page = SearchResultViewController<SearchResultViewConfigShowIndex>::make(title, results, onShowUrl);
    else
        page = SearchResultViewController<SearchResultViewConfigHideIndex>::make(title, results, onShowUrl);
    auto navigation = VTNavigationController::make(page);
    navigation->navigationBar()->setTag(320001);
    ChatSheetStyle::applyBeforeSystem26(navigation, navigation->navigationBar().get());
    if (UIKit::UIDevice::current().userInterfaceIdiom() == UIKit::UIUserInterfaceIdiom::phone) {
        navigation->setNavigationBarHidden(true, false);
        navigation->sheetPresentationController()->setDetents(
            {UIKit::UISheetPresentationController::Detent::medium(),
             UIKit::UISheetPresentationController::Detent::large()});
    }
    if (const auto sheet = navigation->sheetPresentationController()) sheet->setPrefersGrabberVisible(true);
    controller->present(navigation, true);
    // Looked up by the numeric value of the kind, so the entries must stay in the enum's order. A
    // new kind needs an entry at its place, or the lookup names the wrong type or reads past the
    // end.
    static constexpr const char* kResultTypes[] = {"top_tip", "fragment",   "fragment",
                                                   "summary", "merge_open", "inline_reference"};
    MessageListEvents::searchListExpand(sessionId, messageId, results.size(),
                                        kResultTypes[static_cast<int>(listType.kind)]);
}

// Passes the results page as the presenter, since the sheet covers the list's own controller; the
// citation and Markdown links below pass none.
void MessageListView::openSearchResultURL(const Foundation::URL& url, UIKit::UIViewController& page,
                                          const std::string& sessionId, AppModels::MessageId messageId) {
    const VTSFViewController::ReportInfo info{sessionId, messageId,
                                              ServerModels::Request::Span::SearchOrigin::results};
    const auto presenter = std::static_pointer_cast<UIKit::UIViewController>(page.shared_from_this());
    if (!MessageListLinkOpener::openURL(url, info, presenter, viewModel_->vc.lock()))
        MessageListLinkOpener::reportInvalidURL(url);
}

void MessageListView::openCitation(const Foundation::URL& url, const MessagePtr& message,
                                   const SearchResultType& resultType) {
    if (!message) return;
    const VTSFViewController::ReportInfo info{currentSessionId(), message->id,
                                              ServerModels::Request::Span::SearchOrigin::citation};
    // The click events below are sent just for a link that was opened. One that was not is
    // reported as invalid instead.
    if (!MessageListLinkOpener::openURL(url, info, nullptr, viewModel_->vc.lock())) {
        MessageListLinkOpener::reportInvalidURL(url);
        return;
    }
    switch (resultType.kind) {
        case SearchResultType::Kind::citation:
            MessageListEvents::searchCitationClick(resultType.index, url.absoluteString());
            break;
        case SearchResultType::Kind::reference:
            // A reference without a target has no fragment to name, so it opens the link but sends
            // no click event.
            if (resultType.target)
                MessageListEvents::inlineReferenceClick(currentSessionId(), message->id, *resultType.target);
            break;
        // Tool links send no event here.
        case SearchResultType::Kind::toolOpen:
            break;
    }
}

// A link in the text is opened without report info, so it is not tied to a message or a search.
void MessageListView::openMarkdownLink(const Foundation::URL& url) {
    if (!MessageListLinkOpener::openURL(url, std::nullopt, nullptr, viewModel_->vc.lock()))
        MessageListLinkOpener::reportInvalidURL(url);
}

// The choice between diagram and code is stored on the message by mermaid id, so a reused cell can
// restore it. The view model is told after the set has changed and so reads the new state.
void MessageListView::setMermaidShowsCode(const MessagePtr& message, std::int64_t mermaidId, bool showsCode) {
    if (!message) return;
    if (showsCode)
        message->clientStatus.codeMermaidIds.insert(mermaidId);
    else
        message->clientStatus.codeMermaidIds.erase(mermaidId);
    viewModel_->mermaidDisplayDidChange(message);
}

// Context menus.

std::shared_ptr<UIKit::UIContextMenuConfiguration> MessageListView::configurationForMenuAtLocation(
    UIKit::UIContextMenuInteraction&, UIKit::CGPoint location) {
    const auto path = indexPathForRowAtPoint(location);
    return path ? contextMenuConfigurationForRowAt(*path, location) : nullptr;
}

// Builds the row's menu and stores the row and its visible part, which the preview callbacks need
// later because they are not told the row.
std::shared_ptr<UIKit::UIContextMenuConfiguration> MessageListView::contextMenuConfigurationForRowAt(
    UIKit::IndexPath path, UIKit::CGPoint) {
    // Cleared before any check, so a refused menu leaves no earlier row behind for
    // contextMenuPreview().
    contextMenuTarget_.reset();
    // Rows that present their own menus leave the list nothing to offer.
    if (BaseMessageCell::presentsOwnContextMenu()) return nullptr;
    // Neither share mode nor an edit in progress allows a menu.
    if (isInShareMode() || viewModel_->editingInfo()) return nullptr;
    const auto cell = std::dynamic_pointer_cast<BaseMessageCell>(cellForRowAt(path));
    if (!cell) return nullptr;
    auto menu = cell->buildMenu();
    if (!menu) return nullptr;
    UIKit::CGRect visible;
    if (auto user = std::dynamic_pointer_cast<UserMessageCell>(cell)) {
        auto& bubble = user->innerView().bubbleView();
        // The list's visible area is converted to the bubble's own coordinates and cut to it, so a
        // long prompt is lifted just as far as it shows.
        visible = convertRectTo(bounds(), &bubble).intersection(bubble.bounds());
    } else {
        auto area = bounds();
        if (const auto bar = topbar.lock()) {
            const auto h = bar->bounds().size.height;
            // For a list at offset 500 and 800 high under a bar of 90, the area starts at 590 and
            // is 710 high. The maximum keeps the height from going below 0 when the bar is taller
            // than the list.
            area = {area.origin.x, area.origin.y + h, area.size.width,
                    std::max<UIKit::CGFloat>(0, area.size.height - h)};
        }
        visible = convertRectTo(area, cell.get()).intersection(cell->bounds());
    }
    contextMenuTarget_ = ContextMenuTarget{path, visible};
    return UIKit::UIContextMenuConfiguration::make(
        std::nullopt, nullptr,
        [menu](const std::vector<std::shared_ptr<UIKit::UIMenuElement>>&) { return menu; });
}

// Serves both the lift and the return. The cell is looked up again each time, since the row may
// have been given another cell while the menu was open; without one there is no preview.
std::shared_ptr<UIKit::UITargetedPreview> MessageListView::contextMenuPreview() {
    if (!contextMenuTarget_) return nullptr;
    const auto cell = cellForRowAt(contextMenuTarget_->index);
    if (!cell) return nullptr;
    std::shared_ptr<UIKit::UIView> shown = cell;
    if (auto user = std::dynamic_pointer_cast<UserMessageCell>(cell))
        shown = std::static_pointer_cast<UserBubbleView>(user->innerView().bubbleView().shared_from_this());
    auto preview = UIKit::UITargetedPreview::make(shown);
    // Only the part inside the list (below the top bar for an answer) is lifted. A bubble keeps its
    // own outline, so its cut has no fill and square corners.
    preview->visibleRect = contextMenuTarget_->visibleRect;
    if (shown == cell) {
        preview->backgroundColor = MessageListColors::rowBackground();
        preview->visibleCornerRadius = 12;
    }
    return preview;
}

std::shared_ptr<UIKit::UITargetedPreview> MessageListView::previewForHighlightingMenu(
    UIKit::UIContextMenuInteraction&, const UIKit::UIContextMenuConfiguration&) {
    return contextMenuPreview();
}

std::shared_ptr<UIKit::UITargetedPreview> MessageListView::previewForDismissingMenu(
    UIKit::UIContextMenuInteraction&, const UIKit::UIContextMenuConfiguration&) {
    return contextMenuPreview();
}

// Holds the list still under the menu: scrolling is turned off, isContextMenuShowing stops new
// content from pulling the list to the end, and isInPreview blocks folding. All three are set even
// if the row's cell has gone.
void MessageListView::willDisplayMenu(UIKit::UIContextMenuInteraction&,
                                      const UIKit::UIContextMenuConfiguration&,
                                      UIKit::UIContextMenuInteractionAnimating*) {
    const auto cell =
        contextMenuTarget_
            ? std::dynamic_pointer_cast<BaseMessageCell>(cellForRowAt(contextMenuTarget_->index))
            : nullptr;
    if (cell) cell->contextMenuWillShow();
    isContextMenuShowing = true;
    setScrollEnabled(false);
    viewModel_->isInPreview = true;
    if (cell) cell->reportMenuShown();
}

// Each way out has to reach resetContextMenuState(), or the list could not be scrolled again.
// Without a cell or an animator that happens at once, otherwise when the closing animation
// completes.
void MessageListView::willEndForConfiguration(UIKit::UIContextMenuInteraction&,
                                              const UIKit::UIContextMenuConfiguration&,
                                              UIKit::UIContextMenuInteractionAnimating* animator) {
    const auto cell =
        contextMenuTarget_
            ? std::dynamic_pointer_cast<BaseMessageCell>(cellForRowAt(contextMenuTarget_->index))
            : nullptr;
    std::weak_ptr<MessageListView> weakList = std::static_pointer_cast<MessageListView>(shared_from_this());
    if (!cell) {
        resetContextMenuState();
        return;
    }
    if (!animator) {
        cell->contextMenuDidEnd();
        resetContextMenuState();
        return;
    }
    std::weak_ptr<BaseMessageCell> weakCell = cell;
    // Cell and list are held weakly and checked apart, so losing the cell during the animation
    // does not stop the list from being reset.
    animator->addCompletion([weakCell, weakList] {
        if (auto c = weakCell.lock()) c->contextMenuDidEnd();
        if (auto list = weakList.lock()) list->resetContextMenuState();
    });
}

// Undoes the three settings made in willDisplayMenu(). contextMenuTarget_ is left in place until
// the next menu request replaces it.
void MessageListView::resetContextMenuState() {
    isContextMenuShowing = false;
    setScrollEnabled(true);
    viewModel_->isInPreview = false;
}
