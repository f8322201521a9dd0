/*
 * Keeps the chat page attached to the right conversation and reacts to app events on its behalf.
 * Subscriptions are nested: the account context drives applyContext, which replaces the session,
 * mute and link-action subscriptions, and the session subscription in turn drives
 * currentSessionDidChange. bind adds those that stay across an account change: network recovery,
 * app activation and batched diagram updates. The callbacks hold the model weakly, because the
 * model owns the subscriptions and a strong capture would keep it alive forever. The other methods
 * ask currentSession for the conversation at the moment they run and do nothing when there is
 * none.
 */
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Views/UIKit/SideViewController/SidebarViewController.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/chat/StreamGuards.hpp"
#include "src/foundation/WithPrevious.hpp"
#include "src/network/NWPathListener.hpp"

namespace {

// How long diagram reconfigurations are collected before the list gets them in one transaction.
constexpr auto mermaidReconfigBatchInterval = std::chrono::milliseconds(100);

}  // namespace

// Binding happens here and not in the constructor because both bind steps call shared_from_this,
// which needs a shared_ptr that already owns the object. A model constructed directly has no
// subscriptions.
std::shared_ptr<MessageViewModel> MessageViewModel::make() {
    auto model = std::make_shared<MessageViewModel>();
    model->bindAccountContext();
    model->bind();
    return model;
}

MessageViewModel::MessageViewModel() = default;
MessageViewModel::~MessageViewModel() = default;

void MessageViewModel::bindAccountContext() {
    const auto weak =
        std::weak_ptr<MessageViewModel>(std::static_pointer_cast<MessageViewModel>(shared_from_this()));
    contextBinding.contextChangeListener =
        withPrevious(AccountManager::shared().accountContext().publisher())
            .sink([weak](const WithPreviousPair<AccountManager::ContextRef>& pair) {
                // The old value is doubly optional: absent on the first delivery, and a null
                // context when the guest was active. Both reach applyContext as a null previous,
                // so it has no streams to stop in either case.
                if (const auto self = weak.lock())
                    self->applyContext(pair.old.value_or(nullptr), pair.newValue);
            });
}

void MessageViewModel::applyContext(const std::shared_ptr<AccountContext>& previous,
                                    const std::shared_ptr<AccountContext>& context) {
    const auto weak =
        std::weak_ptr<MessageViewModel>(std::static_pointer_cast<MessageViewModel>(shared_from_this()));
    auto& guest = GuestContext::shared();
    if (context) guest.startNewSession(false);
    // Streams of the previous account end before its conversation stops being followed.
    if (previous) previous->stopAllStreams();

    // The session change handler sees the new account's sessions with no previous one.
    const auto sessions = context ? context->sessionManager->sessionChanger().currentSession.publisher()
                                  : guest.currentSession.publisher();
    // Assigning the new subscription releases the one on the previous account's sessions, so at
    // most one source of conversations drives the page.
    sessionChangeListener_ =
        withPrevious(sessions).sink([weak](const WithPreviousPair<std::shared_ptr<Session>>& change) {
            if (const auto model = weak.lock())
                model->currentSessionDidChange(change.old.value_or(nullptr), change.newValue);
        });

    // Cancelled by hand because the guest branch assigns no new listener. Otherwise the previous
    // account could still write its mute state over the reset below.
    muteListener_.cancel();
    if (context) {
        muteListener_ = context->muteInfo.sink([weak](const std::optional<MuteInfo>& mute) {
            if (const auto model = weak.lock()) model->contextBinding.muteInfo = mute;
        });
    } else {
        contextBinding.muteInfo = std::nullopt;
    }

    // These subscriptions belong to one account's launch tasks. A guest, or a context without
    // launch tasks, is left with none.
    launchTaskListeners_.clear();
    if (context && context->launchTaskInfo) {
        const auto& tasks = *context->launchTaskInfo;
        launchTaskListeners_.push_back(tasks.dismissPresentPagesPublisher.sink([weak](bool) {
            const auto self = weak.lock();
            if (!self) return;
            if (const auto controller = self->vc.lock()) controller->dismiss(true);
        }));
        launchTaskListeners_.push_back(tasks.hideSideBarPublisher.sink([weak](bool animated) {
            const auto self = weak.lock();
            const auto controller = self ? self->vc.lock() : nullptr;
            const auto sidebar = controller ? controller->sidebar() : nullptr;
            // The check for an open sidebar matters because the animated close below is a toggle,
            // which would open a closed one.
            if (!sidebar || !sidebar->isSiderOpen() ||
                sidebar->mainViewType != SidebarViewController::MainViewType::move)
                return;
            // An open sidebar's toggle is its animated close (laid out first, a 0.3 s spring).
            if (animated) {
                sidebar->toggleSidebar();
            } else {
                sidebar->closeWithoutAnimation();
            }
        }));
        launchTaskListeners_.push_back(
            tasks.focusInputPublisher.sink([weak](const AccountContext::LaunchTaskInfo::FocusAction& action) {
                const auto self = weak.lock();
                if (!self) return;
                // Ending the edit needs no page, as it goes to whichever view is first responder.
                // Taking focus needs the controller, its composer and the text view, and is
                // skipped when one of them is absent.
                if (!action.focus) {
                    TextInputView::endEditingFromFirstResponder();
                    return;
                }
                const auto controller = self->vc.lock();
                auto* composer = controller ? controller->composer() : nullptr;
                if (composer && composer->textInputView())
                    composer->textInputView()->textView()->becomeFirstResponder();
            }));
    }

    // The guest has no share mode. The flag is written only when it is on, so its observers get no
    // redundant change.
    if (!context) {
        if (const auto session = guest.currentSession.wrappedValue();
            session && session->clientStatus.isInShareMode.wrappedValue())
            session->clientStatus.isInShareMode = false;
    }
}

void MessageViewModel::bind() {
    const auto weak =
        std::weak_ptr<MessageViewModel>(std::static_pointer_cast<MessageViewModel>(shared_from_this()));
    foregroundListeners_.clear();
    foregroundListeners_.push_back(NWPathListener::shared()
                                       .isSatisfyPublisher()
                                       .publisher()
                                       .filter([](bool satisfied) { return satisfied; })
                                       .sink([weak](bool) {
                                           if (const auto self = weak.lock())
                                               self->resumeUnattachedAnswers(
                                                   Sse::ResumeTrigger::networkSatisfy);
                                       }));
    auto& application = UIKit::UIApplication::shared();
    const auto token =
        application.addObserver(UIKit::UIApplicationDidBecomeActiveNotification, [weak](const auto&) {
            if (const auto self = weak.lock()) self->resumeUnattachedAnswers(Sse::ResumeTrigger::foreground);
        });
    // Wrapping the removal in a cancellable ties the notification observer to the same list as the
    // network subscription, so clearing the list or destroying the model removes both.
    foregroundListeners_.push_back(
        Combine::AnyCancellable([token] { UIKit::UIApplication::shared().removeObserver(token); }));

    // Ids collected since the batch's timer started; the timer runs on the main loop.
    auto pending = std::make_shared<std::vector<AppModels::MessageId>>();
    // The first id starts the timer and later ones only join, so a steady flow of ids cannot
    // postpone the update. With ids 7, 9 and 7 inside 100 ms, one batch of three is handed over,
    // and reconfigureMermaid reduces it to 7 and 9 in a single commit.
    mermaidReconfigListener_ = mermaidReconfigPublisher.sink([weak, pending](AppModels::MessageId id) {
        const bool first = pending->empty();
        pending->push_back(id);
        if (!first) return;
        Concurrency::MainActor::postAfter(mermaidReconfigBatchInterval, [weak, pending] {
            auto batch = std::move(*pending);
            // A moved-from vector has no guaranteed content, and the next id starts a timer only
            // if it finds this one empty. Clearing before the reconfiguration also lets ids that
            // arrive during it open a new batch.
            pending->clear();
            if (const auto self = weak.lock()) self->reconfigureMermaid(batch);
        });
    });
}

void MessageViewModel::reconfigureMermaid(const std::vector<AppModels::MessageId>& ids) {
    // Looked up when the timer fires, so the batch applies to the conversation shown by then. Ids
    // its store does not hold are skipped.
    const auto session = currentSession();
    if (!session) return;
    auto transaction = AppModels::SessionTransactionModifier::make(session);
    for (const auto id : AppModels::uniqued(ids)) {
        const auto it = session->messageStore.find(id);
        if (it != session->messageStore.end())
            transaction->updateMessage(it->second, {AppModels::MessageUpdateType::mermaid});
    }
    transaction->commit();
}

std::shared_ptr<AppModels::Session> MessageViewModel::currentSession() const {
    if (const auto context = AccountManager::shared().accountContext().wrappedValue())
        return context->sessionManager->sessionChanger().currentSession.wrappedValue();
    return GuestContext::shared().currentSession.wrappedValue();
}

// Walks back from the end of the path, and the first message not from the user decides. For user,
// exceeded answer, user the result is true; once a later answer ends normally it is false.
bool MessageViewModel::isContextLengthExceeded() const {
    const auto session = currentSession();
    if (!session) return false;
    const auto messages = session->currentPathMessages();
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if ((*it)->role == AppModels::MessageRole::user) continue;
        return (*it)->status == AppModels::MessageStatus::contextLengthExceeded;
    }
    return false;
}

void MessageViewModel::removeUploadingFile(const std::shared_ptr<File>& file) {
    const auto session = currentSession();
    if (!session) return;
    auto files = session->uploading.wrappedValue();
    // Compares pointers, so only this very attachment matches, not another one with the same
    // content. The list is edited as a copy and assigned back, which is what notifies the
    // observers of uploading.
    const auto it = std::find(files.begin(), files.end(), file);
    if (it != files.end()) files.erase(it);
    session->uploading = files;
}

void MessageViewModel::resumeUnattachedAnswers(Sse::ResumeTrigger trigger) {
    // Activation and a finished history load also lead here, and neither implies a usable network.
    if (!Sse::isNetworkReachable(false)) return;
    const auto session = currentSession();
    if (!session) return;
    for (const auto& message : session->unattachedWipAnswers()) resumeMessage(message, session, trigger);
}
