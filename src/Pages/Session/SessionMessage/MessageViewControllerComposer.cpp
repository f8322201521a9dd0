// The page as the composer's delegate: prompts handed to the send flows, drafts, and the list's
// insets and keyboard avoidance.
#include <algorithm>
#include <optional>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionMessage/InfoToast.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/InputAreaAndMuteView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaBackgroundView/InputAreaBackgroundView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AIAlertHeader.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/UserMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/app/Settings/AppSettings.hpp"

namespace {

// How far the list's last row is from resting at the bottom.
UIKit::CGFloat messageListDistanceFromBottom(const UIKit::UIScrollView& list) {
    // Zero means resting exactly at the end. With content 2000 high, a bottom inset of 100, an
    // offset of 1300 and a list 800 high, the result is 0; scrolled up by 50 it is 50. Content
    // shorter than the list can give a negative number, which callers also count as being at the
    // bottom.
    return list.contentSize().height + list.contentInset().bottom - list.contentOffset().y -
           list.bounds().height();
}

// The limit is inclusive: a list exactly 80 points from its end is still carried along when the
// composer or the keyboard takes room.
constexpr UIKit::CGFloat followBottomDistance = 80;

}  // namespace

// MARK: prompts

void MessageViewController::sendUserPrompt(const UserPrompt& prompt,
                                           const std::vector<std::shared_ptr<File>>& files,
                                           const std::set<ChatOperationType>& operations,
                                           Completion completion) {
    const auto session = viewModel_->currentSession();
    if (!session) return;
    // A message under edit takes precedence over a plain send: the prompt and operations replace
    // that message, while files and completion play no part on this path.
    if (const auto editing = session->editingInfo.wrappedValue(); editing && editing->editMessage) {
        // This copy keeps the message reachable once editingInfo is cleared on the next line. From
        // then on savePromptDraft writes to the session again.
        const auto message = editing->editMessage;
        session->editingInfo = std::nullopt;
        viewModel_->reportEditInputSend(message, editing->editSource);
        // Ids below -1 take the local path, the rest go to the server: -2 is edited locally, -1
        // and 7 are not.
        if (message->id < -1)
            viewModel_->editLocalMessage(message, prompt, operations);
        else
            viewModel_->editServerMessage(message, prompt, operations);
        message->clientStatus.editingPrompt = std::nullopt;
        return;
    }
    // The refusal comes before the task is spawned, so nothing is sent and completion is not
    // called; the toast is the only answer.
    if (!files.empty() && operations.contains(ChatOperationType::search) &&
        !AppSettings::allowFileWithSearch().value()) {
        showInfoToast(Foundation::localizedString("messageSearchWithFileError"));
        return;
    }
    // The task holds the view model only to start the send: an answer still being written when the
    // page goes keeps neither alive.
    Concurrency::spawnOnMainActor([weak = std::weak_ptr<MessageViewModel>(viewModel_), session, prompt, files,
                                   operations,
                                   completion = std::move(completion)]() mutable -> Concurrency::Task<void> {
        // The lambda is called on the spot so that the locked model is released when it returns,
        // before the wait below. Locking in the task's own body would keep the view model alive
        // for the whole answer.
        auto sending = [&]() -> std::optional<Concurrency::Task<void>> {
            const auto model = weak.lock();
            if (!model) return std::nullopt;
            return model->sendPrompt(std::move(prompt), session, std::move(files), std::move(operations),
                                     model->restoreComposerPrompt(), std::move(completion));
        }();
        // An empty value means the view model went away before the task began, and then nothing is
        // sent.
        if (sending) co_await std::move(*sending);
    });
}

Concurrency::Task<void> MessageViewController::sendUserPromptToNewChat(
    UserPrompt prompt, std::vector<std::shared_ptr<File>> files, std::set<ChatOperationType> operations,
    Completion completion) {
    // Nothing of the page is used once the send has started: it may be gone when the answer ends.
    auto sending = viewModel_->sendInNewSession(std::move(prompt), std::move(files), std::move(operations));
    auto result = co_await std::move(sending);
    // Completion reports failures only. A send that succeeds ends here without calling it, as does
    // one that was given no completion.
    if (result || !completion) co_return;
    // A session that could not be created carries its own error, so a description of "timeout" is
    // reported as "create error: timeout". Any other error is reported as one fixed text.
    if (const auto* failed =
            std::get_if<Sse::PreFirstCompletionError::CreateSessionError>(&result.error().value))
        completion("create error: " + failed->error.description());
    else
        completion("messageSearchWithFile");
}

void MessageViewController::savePromptDraft(const std::string& text) {
    const auto session = viewModel_->currentSession();
    if (!session) return;
    // While a message is being edited the draft belongs to that message, so the session's own
    // unsent draft is not overwritten by the edit.
    if (const auto editing = session->editingInfo.wrappedValue(); editing && editing->editMessage)
        editing->editMessage->setPromptText(text);
    else
        session->setPromptText(text);
}

void MessageViewController::composerHeightDidChange(bool keepBottom) {
    // Layout has to come first: updateListInsets reads the input background's frame, which would
    // otherwise still have the old height.
    view()->layoutIfNeeded();
    updateListInsets();
    if (!keepBottom) return;
    const auto& list = messageListView();
    // The distance is measured with the new insets, so the composer's growth counts towards it. A
    // list that rested at the end and lost 24 points to a taller composer is 24 away and is
    // scrolled back down.
    if (messageListDistanceFromBottom(*list) <= followBottomDistance)
        list->scrollToBottom(false, MessageListView::ScrollToBottomReason::composerResize);
}

void MessageViewController::onRequireLogin() {
    if (onRequireLogin_) onRequireLogin_();
}

// MARK: insets

void MessageViewController::updateListInsets() {
    // Callers need not check whether the page is ready: before the view or the list exists this
    // does nothing.
    if (!isViewLoaded() || !messageListView_) return;
    const auto& root = view();
    auto& list = *messageListView_;
    // additionalTopInset_ is the distance liftList has moved the list up. Adding it lets the first
    // row still scroll clear of the bar: with a bar of 90 and a lift of 300 the inset is 390,
    // which the shifted list shows at 90.
    const UIKit::CGFloat barHeight = topBarView()->frame().height() + additionalTopInset_;
    UIKit::CGFloat top = barHeight;
    if (!list.isAIContentAlertAlwaysVisibleInCurrentSession.wrappedValue()) {
        // The notice sits above a conversation's first row, under the bar. A new chat has no such
        // row: the notice is measured once the frame is up, and costs the first frame no font.
        if (alertHeaderMeasureView_ || list.sessionType() != AppModels::SessionType::new_) {
            if (!alertHeaderMeasureView_)
                alertHeaderMeasureView_ = std::make_shared<AIAlertHeader>(AIAlertHeader::Kind::normal);
            // A bar of 90 and a notice of 40 give a top inset of 50, so the content starts 40
            // points higher than the bar's lower edge.
            top -= alertHeaderMeasureView_->sizeThatFits({list.frame().width(), 0}).height;
        } else {
            // This pass keeps the full bar height as the top inset. The scheduled job creates the
            // measuring view and calls this method again, which then takes the branch above.
            measureAlertHeaderAfterThisFrame();
        }
    }
    // The vertical shift is negative while the list is lifted, and that part is already clear of
    // the composer. With a page 800 high and the input starting at 500 the result is 300; after a
    // lift of 250 it is 50.
    const UIKit::CGFloat below =
        root->bounds().height() - inputAreaBackgroundView_->frame().minY() + list.transform().ty;
    const UIKit::CGFloat extra = AppSettings::showNewChatButtonAboveInput().value() ? 64 : 32;
    auto inset = list.contentInset();
    inset.top = top;
    // A composer that takes up 300 gives an inset of 350 with the new chat button above the input
    // and 318 without it.
    inset.bottom = below + extra - 14;
    // This method runs on every composer resize and keyboard change, so an unchanged inset is not
    // set again.
    if (inset != list.contentInset()) list.setContentInset(inset);
    // The indicators use the plain bar and composer edges, without the notice's reduction or the
    // extra room, so they span exactly the uncovered part of the list.
    list.verticalScrollIndicatorInsets.top = barHeight;
    list.verticalScrollIndicatorInsets.bottom = below;
    auto* input = composer();
    // This comes after the insets are set because scrollEditedMessageIntoView limits its offset by
    // them. Starting from the current state lets a second call during the animation carry on from
    // where the list is.
    if (isKeyboardShowing_ && input && input->inputViewModel()->edittingMessage.wrappedValue()) {
        const std::weak_ptr<MessageViewController> weak =
            std::static_pointer_cast<MessageViewController>(shared_from_this());
        UIKit::UIView::animate(0.3, 0, UIKit::UIViewAnimationOptions::beginFromCurrentState, [weak] {
            if (const auto self = weak.lock()) self->scrollEditedMessageIntoView();
        });
    }
}

void MessageViewController::measureAlertHeaderAfterThisFrame() {
    // Several inset updates can arrive before the first frame is up; the flag keeps each from
    // starting a link of its own.
    if (alertHeaderMeasureScheduled_) return;
    alertHeaderMeasureScheduled_ = true;
    const std::weak_ptr<MessageViewController> weak =
        std::static_pointer_cast<MessageViewController>(shared_from_this());
    // A link fires in a frame before it is drawn: the job it posts runs once that frame is up.
    const auto measure = UIKit::CADisplayLink::make([weak](UIKit::CADisplayLink& link) {
        // Stopping the link at its first tick makes it fire once instead of on every frame.
        link.invalidate();
        Concurrency::MainActor::post([weak] {
            const auto self = weak.lock();
            // The page may have gone by now, or an inset update for an existing conversation may
            // have made the view already.
            if (!self || self->alertHeaderMeasureView_) return;
            self->alertHeaderMeasureView_ = std::make_shared<AIAlertHeader>(AIAlertHeader::Kind::normal);
            self->updateListInsets();
        });
    });
    measure->addToMainRunLoop();
}

void MessageViewController::scrollEditedMessageIntoView() {
    const auto editing = viewModel_->sessionBinding.editingInfo.wrappedValue();
    if (!editing || !editing->editMessage) return;
    auto& list = *messageListView();
    const auto path = list.indexPath(editing->editMessage);
    if (!path) return;
    // A row that is off screen has no cell, and a cell of another type fails the cast; in both
    // cases the list stays where it is.
    const auto cell = std::dynamic_pointer_cast<UserMessageCell>(list.cellForRowAt(*path));
    if (!cell) return;
    auto& bubble = cell->innerView().bubbleView();
    // The bubble's bottom is taken in the list's content coordinates, while the list's top and the
    // input's top are taken in the window's. The sum below joins the two systems.
    const UIKit::CGFloat b = bubble.convertRectTo(bubble.bounds(), &list).maxY();
    const UIKit::CGFloat t = list.convertRectTo(list.bounds(), nullptr).minY();
    const UIKit::CGFloat c =
        inputAreaBackgroundView_->convertRectTo(inputAreaBackgroundView_->bounds(), nullptr).minY();
    // This offset puts the bubble's bottom 10 points above the input. With the bubble ending at
    // 1500, the list at 0 and the input at 500 it is 1010, and the bubble ends at 490 on screen.
    const UIKit::CGFloat wanted = b + t - (c - 10);
    const auto inset = list.contentInset();
    // This is the furthest the list can scroll. Content shorter than the list would make it lower
    // than the top position, so it is raised to that.
    const UIKit::CGFloat upper =
        std::max(inset.bottom + list.contentSize().height - list.bounds().height(), -inset.top);
    list.setContentOffset({list.contentOffset().x, std::max(std::min(upper, wanted), -inset.top)});
}

// MARK: keyboard

void MessageViewController::onKeyboardShow(const UIKit::UIApplicationNotification& notification) {
    auto* text = composerTextView();
    // A keyboard raised for some other text field must not move this page's composer.
    if (!text || !text->isFirstResponder()) return;
    isKeyboardShowing_ = true;
    if (!notification.keyboard) return;
    // The keyboard's frame is in screen coordinates, as are the window's.
    const UIKit::CGRect frame = notification.keyboard->frameEnd;
    const auto& root = view();
    // The part covered by the keyboard includes the bottom safe area, so that is added back. For a
    // page 800 high, a keyboard from 500 and a safe area of 34 the constant is -278; counted from
    // the safe area's edge at 766 that is 488, 12 above the keyboard.
    bottomBarOffset_->setConstant(root->safeAreaInsets().bottom - (root->frame().height() - frame.minY()) -
                                  12);
    // During an edit the edited message is what must stay visible, not the last row, so the list
    // is not lifted.
    if (viewModel_->sessionBinding.editingInfo.wrappedValue()) {
        root->layoutIfNeeded();
        return;
    }
    // This is read before layout moves the composer, so it tells whether the reader was at the end
    // before the keyboard came.
    const UIKit::CGFloat distance = messageListDistanceFromBottom(*messageListView());
    root->layoutIfNeeded();
    if (distance <= followBottomDistance) liftList(frame);
}

void MessageViewController::liftList(const UIKit::CGRect& keyboardFrame) {
    const auto& root = view();
    auto& list = *messageListView();
    // Here c is where the content ends with the list at its top, and e is where the input starts
    // above the keyboard. Content ending at 400 with the input at 440 needs no lift; ending at 600
    // it is lifted by 160.
    UIKit::CGFloat c = list.contentInset().top + list.contentSize().height;
    UIKit::CGFloat e = keyboardFrame.minY() - inputAreaAndMuteView()->frame().height();
    if (c <= e) return;
    // Content that fills the page needs the whole rise of the keyboard and no more: a keyboard of
    // 300 less a safe area of 34 gives a lift of 266.
    if (c >= root->bounds().height()) {
        c = keyboardFrame.height();
        e = root->safeAreaInsets().bottom;
    }
    list.scrollToBottom(true, MessageListView::ScrollToBottomReason::keyboardShow);
    // The transform and the stored lift must both be in place before updateListInsets, which takes
    // the one off the bottom inset and adds the other to the top.
    list.setTransform(UIKit::CGAffineTransform::translation(0, -(c - e)));
    additionalTopInset_ = c - e;
    updateListInsets();
}

void MessageViewController::onKeyboardDismiss() {
    // Cleared first, so that the inset update below does not scroll to an edited message.
    isKeyboardShowing_ = false;
    const auto& root = view();
    if (bottomBarOffset_) bottomBarOffset_->setConstant(restingBottomOffset());
    root->layoutIfNeeded();
    auto& list = *messageListView();
    list.setTransform(UIKit::CGAffineTransform::identity());
    // The lift is kept for the offset below, since the field has to be zero before the insets are
    // worked out again.
    const UIKit::CGFloat lift = additionalTopInset_;
    additionalTopInset_ = 0;
    updateListInsets();
    const auto inset = list.contentInset();
    const UIKit::CGFloat upper = list.contentSize().height + inset.bottom - list.bounds().height();
    // Raising the offset by the lift keeps rows in place as the transform goes. A row at 1000 with
    // an offset of 600 and a lift of 266 shows at 134, and still does at an offset of 866. The
    // limits then stop the list from resting beyond either end.
    list.setContentOffset(
        {list.contentOffset().x, std::max(std::min(upper, list.contentOffset().y + lift), -inset.top)});
}
