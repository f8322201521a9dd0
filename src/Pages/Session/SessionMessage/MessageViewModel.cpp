#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"

#include <algorithm>

#include "src/Pages/Session/SessionList/SessionManager.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/SessionStreamFeeds.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/app/VTEvent.hpp"
#include "src/foundation/WithPrevious.hpp"

namespace {

VTEvent::Properties::EditCancelReason editCancelReason(MessageViewModel::ExitEditingReason reason) {
    using R = MessageViewModel::ExitEditingReason;
    using C = VTEvent::Properties::EditCancelReason;
    switch (reason) {
        case R::cancelButton:
            return C::cancelButton;
        case R::messageOverlay:
        case R::messageCell:
            return C::messageOverlay;
        case R::openSessionList:
            return C::openSessionList;
        case R::changeSession:
            return C::changeSession;
    }
    return C::others;
}

}  // namespace

void MessageViewModel::SessionBindings::rebind(Session& session) {
    Combine::Cancellables listeners;
    listeners.push_back(session.uploading.sink([this](const auto& files) { uploadingFile = files; }));
    listeners.push_back(session.transactionCommitNotifier.sink(
        [this](const std::shared_ptr<AppModels::SessionTransactionModifier>& m) {
            transactionCommitNotifier.send(m);
        }));
    const auto& feeds = SessionStreamFeeds::shared();
    listeners.push_back(feeds.canStopPublisher(session).sink([this](bool v) { hasStoppableStream = v; }));
    listeners.push_back(
        feeds.canSendNextMessagePublisher(session).sink([this](bool v) { canSendNextMessage = v; }));
    listeners.push_back(session.currentTokenUsage.sink(
        [this](const std::optional<std::int64_t>& usage) { tokenUsage = usage.value_or(0); }));
    listeners.push_back(session.chatState.sink([this](Session::ChatState state) { chatState = state; }));
    listeners.push_back(session.clientStatus.isInShareMode.sink([this](bool on) { isInShareMode = on; }));
    listeners.push_back(
        session.title.sink([this](const std::optional<std::string>& t) { sessionTitle = t; }));
    listeners.push_back(session.reachMaxMessages.sink([this](bool reached) { reachMaxMessages = reached; }));
    listeners.push_back(session.exceededInputCharacters.sink(
        [this](const std::optional<std::int64_t>& count) { exceededInputCharacters = count; }));
    listeners.push_back(session.editingInfo.sink(
        [this](const std::optional<Session::EditingInfo>& info) { editingInfo = info; }));
    listeners.push_back(
        session.historyState.sink([this](Session::HistoryState state) { historyState = state; }));
    sessionListeners_ = std::move(listeners);
}

std::shared_ptr<MessageViewModel> MessageViewModel::make() {
    auto model = std::make_shared<MessageViewModel>();
    model->bindAccountContext();
    return model;
}

MessageViewModel::MessageViewModel() = default;

void MessageViewModel::bindAccountContext() {
    const std::weak_ptr<MessageViewModel> weak = weak_from_this();
    contextBinding.contextChangeListener =
        withPrevious(AccountManager::shared().accountContext().publisher())
            .sink([weak](const WithPreviousPair<AccountManager::ContextRef>& pair) {
                const auto self = weak.lock();
                if (!self) return;
                const auto& context = pair.newValue;
                auto& guest = GuestContext::shared();
                if (context) guest.startNewSession(false);
                // The session change handler sees the new account's sessions with no previous one.
                const auto sessions =
                    context ? context->sessionManager->sessionChanger().currentSession.publisher()
                            : guest.currentSession.publisher();
                self->sessionChangeListener_ = withPrevious(sessions).sink(
                    [weak](const WithPreviousPair<std::shared_ptr<Session>>& change) {
                        if (const auto model = weak.lock())
                            model->currentSessionDidChange(change.old.value_or(nullptr), change.newValue);
                    });
                self->muteListener_.cancel();
                if (context) {
                    self->muteListener_ = context->muteInfo.sink([weak](const std::optional<MuteInfo>& mute) {
                        if (const auto model = weak.lock()) model->contextBinding.muteInfo = mute;
                    });
                } else {
                    self->contextBinding.muteInfo = std::nullopt;
                    if (const auto session = guest.currentSession.wrappedValue();
                        session && session->clientStatus.isInShareMode.wrappedValue())
                        session->clientStatus.isInShareMode = false;
                }
            });
}

std::shared_ptr<AppModels::Session> MessageViewModel::currentSession() const {
    if (const auto context = AccountManager::shared().accountContext().wrappedValue())
        return context->sessionManager->sessionChanger().currentSession.wrappedValue();
    return GuestContext::shared().currentSession.wrappedValue();
}

bool MessageViewModel::isGeneratingShareContent() const {
    return isTakingSnapshot.wrappedValue() || isGeneratingShareLink.wrappedValue();
}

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

void MessageViewModel::startEditing(const std::shared_ptr<Message>& message,
                                    VTEvent::Properties::MessageActionButtonPosition source) {
    const auto session = currentSession();
    if (!session || !message) return;
    bool stored = false;
    for (const auto& [id, candidate] : session->messageStore) stored = stored || candidate == message;
    if (!stored) return;
    std::optional<AppModels::MessageId> preferParentId;
    if (message->id < -1 && !message->clientStatus.editTargetId) {
        const auto path = session->currentPathMessages();
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if ((*it)->role == AppModels::MessageRole::assistant && (*it)->id >= -1) {
                preferParentId = (*it)->id;
                break;
            }
        }
    }
    session->editingInfo = Session::EditingInfo{message, source, preferParentId};
}

void MessageViewModel::exitEditing(std::shared_ptr<Session> session, ExitEditingReason reason) {
    if (!session) session = currentSession();
    if (!session) return;
    const auto info = session->editingInfo.wrappedValue();
    if (!info) return;
    session->editingInfo = std::nullopt;
    VTEvent::trackEditInputCancel(VTEvent::currentChatSessionId(),
                                  info->editMessage ? info->editMessage->id : 0,
                                  info->editSource, editCancelReason(reason));
}

void MessageViewModel::removeUploadingFile(const std::shared_ptr<File>& file) {
    const auto session = currentSession();
    if (!session) return;
    auto files = session->uploading.wrappedValue();
    const auto it = std::find(files.begin(), files.end(), file);
    if (it != files.end()) files.erase(it);
    session->uploading = files;
}

void MessageViewModel::currentSessionDidChange(const std::shared_ptr<Session>& previous,
                                               const std::shared_ptr<Session>& session) {
    if (previous && previous->type == AppModels::SessionType::normal) {
        exitEditing(previous, ExitEditingReason::changeSession);
        if (previous->clientStatus.isInShareMode.wrappedValue()) previous->clientStatus.isInShareMode = false;
    }
    if (!session) return;
    VTEvent::trackSwitchSession(session->type == AppModels::SessionType::new_ ? std::string() : session->id);
    sessionBinding.uploadingFile = session->uploading.wrappedValue();
    sessionBinding.rebind(*session);
    if (const auto controller = vc.lock())
        if (auto* composer = controller->composer()) composer->restoreDraft(*session);
}
