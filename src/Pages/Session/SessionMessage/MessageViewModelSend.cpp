/*
 * Turns the chat page's actions (send, edit, resend, resume, regenerate, continue) into answer
 * streams, and moves the page from one conversation to another. Apart from resuming, which is a
 * single call, a stream starts in two steps: a prepare call from Sse, whose empty result ends the
 * action, and then a run call on what was prepared. The stream tasks spawned here capture the
 * account, the conversation and the message instead of the view model, so a stream does not depend
 * on its page. Where a click is reported, one Transaction is made first and its id goes to both
 * the report and the stream.
 */
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"

#include "platform/foundation/Try.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/OperationViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListEvents.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Views/UIKit/EndComposerEditing.hpp"
#include "src/Views/UIKit/Markdown/MathString.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/chat/LocalMessages.hpp"
#include "src/chat/RunEntryPoints.hpp"
#include "src/chat/SendFlows.hpp"
#include "src/chat/SisterFlows.hpp"
#include "src/chat/StreamGuards.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventMessageFlows.hpp"
#include "src/events/VTEventStream.hpp"
#include "src/foundation/StringHelpers.hpp"
#include "src/storage/SingleUserKV.hpp"

namespace {

// Reads the account as it is at the moment of the call, and null is treated as signed out. Code
// that suspends keeps the returned pointer, so that one action stays with one account from start
// to end.
std::shared_ptr<AccountContext> sendSignedInAccount() {
    return AccountManager::shared().accountContext().wrappedValue();
}

// shared_from_this needs a model that a shared_ptr already owns, so this cannot be called from the
// constructor.
std::weak_ptr<MessageViewModel> sendWeakModel(MessageViewModel& model) {
    return std::static_pointer_cast<MessageViewModel>(model.shared_from_this());
}

// The prompt of a user message, as the edit reports measure it; none without a request fragment.
std::optional<std::string> sendFirstRequestText(const AppModels::Message& message) {
    const auto fragment = AppModels::Message::Fragment::firstRequest(message.fragments);
    if (!fragment) return std::nullopt;
    return fragment->content;
}

// The last answer of the displayed path that the service has given an id.
std::optional<AppModels::MessageId> sendForkParentId(const AppModels::Session& session) {
    const auto path = session.currentPathMessages();
    // Walks from the newest message backwards. With a path of user 1, assistant 2, user 3 and an
    // assistant message whose id is still local, the last one is skipped and the result is 2.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if ((*it)->role == AppModels::MessageRole::assistant && !AppModels::isLocalMessageId((*it)->id))
            return (*it)->id;
    }
    return std::nullopt;
}

}  // namespace

void MessageViewModel::rebindSession(const std::shared_ptr<Session>& session) {
    sessionBinding.rebind(session);
}

// Leaves the previous conversation first, then resets what the page keeps per conversation,
// rebinds, and only then restores the draft and loads history. Either argument may be null.
void MessageViewModel::currentSessionDidChange(const std::shared_ptr<Session>& previous,
                                               const std::shared_ptr<Session>& session) {
    // Only a normal conversation is taken out of editing and share mode here; a new one or a share
    // preview is left as it stands.
    if (previous && previous->type == AppModels::SessionType::normal) {
        exitEditing(previous, ExitEditingReason::changeSession);
        if (previous->clientStatus.isInShareMode.wrappedValue()) previous->clientStatus.isInShareMode = false;
    }
    // Without a next conversation the bindings are dropped and nothing else happens: no switch is
    // reported, and the caches and the composer keep their content.
    if (!session) {
        rebindSession(nullptr);
        return;
    }
    // A conversation of the new type is reported with an empty id instead of the one it carries.
    VTEvent::trackSwitchSession(session->type == AppModels::SessionType::new_ ? std::string() : session->id);
    const auto controller = vc.lock();
    if (controller) {
        if (auto* list = controller->messageList()) {
            list->isAIContentAlertAlwaysVisibleInCurrentSession =
                session->type == AppModels::SessionType::sharePreview;
            list->didAIAlertHeaderShow = false;
        }
    }
    // Both caches are emptied before the rebind, so the messages of the next conversation do not
    // start from entries made for the previous one.
    clearDocumentCaches();
    MathString::clearCaches();
    // Copied before the rebind, so the binding already shows this conversation's uploads when it
    // is attached to the new source.
    sessionBinding.uploadingFile = session->uploading.wrappedValue();
    rebindSession(session);
    if (controller)
        if (auto* composer = controller->composer()) composer->restoreDraft(*session);
    loadHistoryIfNeeded(session);
}

// A guest has a separate path through GuestContext and returns early. For a signed-in account the
// stored current conversation is cleared, the keyboard is settled, and the manager makes the
// switch last.
void MessageViewModel::startNewChat(bool toastIfAlreadyNew, SessionManager::NewSessionTrigger trigger) {
    const auto account = sendSignedInAccount();
    if (!account) {
        GuestContext::shared().startNewSession(toastIfAlreadyNew);
        return;
    }
    if (account->kv) account->kv->currentSessionId = std::nullopt;
    auto& manager = *account->sessionManager;
    // Compared before switchToNewSession, because afterwards the current conversation may already
    // be the new one. If the user is on the new conversation already, or no toast was asked for,
    // the keyboard is left alone.
    if (toastIfAlreadyNew && currentSession() != manager.sessionChanger().newSession) {
        // With voice input enabled the keyboard is put away; otherwise the text field takes the
        // focus, so that typing can start at once.
        if (account->inputConfig.wrappedValue().voiceEnable) {
            endComposerEditing();
        } else if (const auto controller = vc.lock()) {
            auto* composer = controller->composer();
            if (composer && composer->textInputView())
                composer->textInputView()->textView()->becomeFirstResponder();
        }
    }
    manager.switchToNewSession(toastIfAlreadyNew, trigger);
}

// Needs an account: when signed out neither the toast nor the removal happens.
void MessageViewModel::handleSessionDeleted(const std::string& id) {
    const auto account = sendSignedInAccount();
    if (!account) return;
    Sse::showInfoToast("sessionIsDeletedToast");
    account->sessionManager->removeSession(id);
}

// The closure holds the model weakly and looks up the page and composer when it is called, not
// when it is made. It can therefore be given to a long stream, and it does nothing once any of
// them is gone.
std::function<void()> MessageViewModel::restoreComposerPrompt() {
    return [weak = sendWeakModel(*this)] {
        const auto self = weak.lock();
        const auto controller = self ? self->vc.lock() : nullptr;
        if (auto* composer = controller ? controller->composer() : nullptr) composer->restorePromptText();
    };
}

// Chooses the path by the type of the conversation. The completion is called with a message only
// when sending in a new conversation fails; success, a missing account and the other two types end
// without calling it.
Concurrency::Task<void> MessageViewModel::sendPrompt(UserPrompt prompt, std::shared_ptr<Session> session,
                                                     Files files, Operations operations,
                                                     std::function<void()> restorePrompt,
                                                     SendCompletion completion) {
    // Nothing here holds the view model: an answer that outlives its page leaves no page behind.
    const auto account = sendSignedInAccount();
    if (!session) co_return;
    switch (session->type) {
        case AppModels::SessionType::normal: {
            if (!account) co_return;
            // The nullopt stands where forkAndSend passes its parent id: a message sent in a
            // normal conversation names no parent of its own.
            auto preparing = Sse::prepareCompletionStream(account, session, std::nullopt, std::move(prompt),
                                                          std::move(files), std::move(restorePrompt),
                                                          std::move(operations), Sse::Transaction{});
            auto prepared = co_await std::move(preparing);
            if (!prepared) co_return;
            auto running = Sse::runCompletionStream(prepared->context);
            co_await std::move(running);
            co_return;
        }
        case AppModels::SessionType::new_: {
            if (!account) co_return;
            auto sending = sendInNewSession(std::move(prompt), std::move(files), std::move(operations));
            auto sent = co_await std::move(sending);
            // Past this line there is an error and someone to tell, so the error can be read
            // without another check.
            if (sent || !completion) co_return;
            if (std::holds_alternative<Sse::PreFirstCompletionError::SearchWithFile>(sent.error().value)) {
                completion("messageSearchWithFile");
            } else {
                // std::get throws if the error holds another alternative, so a kind added to
                // PreFirstCompletionError needs its own branch before this one.
                completion("create error: " +
                           std::get<Sse::PreFirstCompletionError::CreateSessionError>(sent.error().value)
                               .error.description());
            }
            co_return;
        }
        case AppModels::SessionType::sharePreview: {
            auto forking = forkAndSend(session, std::move(prompt), std::move(files), std::move(operations));
            co_await std::move(forking);
            co_return;
        }
    }
}

// Returns an error only when the preparation fails with one. A success value is also returned when
// there is no account or the preparation yields nothing to run, so it does not prove that a
// message was sent.
Concurrency::Task<std::expected<void, Sse::PreFirstCompletionError>> MessageViewModel::sendInNewSession(
    UserPrompt prompt, Files files, Operations operations) {
    const auto account = sendSignedInAccount();
    if (!account) co_return std::expected<void, Sse::PreFirstCompletionError>();
    // The view model is used up to here only: its page may be gone by the time the answer ends.
    auto preparing = Sse::prepareCompletionStream(currentSession(), account, std::move(prompt),
                                                  std::move(files), std::move(operations), Sse::Transaction{},
                                                  restoreComposerPrompt());
    auto prepared = co_await std::move(preparing);
    // An error of the preparation leaves the coroutine here and reaches sendPrompt, which puts it
    // into words. What remains may still be empty, hence the separate test below.
    const auto ready = VT_CO_TRY(std::move(prepared));
    if (!ready) co_return std::expected<void, Sse::PreFirstCompletionError>();
    auto running = Sse::runCompletionStream(ready->context);
    co_await std::move(running);
    co_return std::expected<void, Sse::PreFirstCompletionError>();
}

// A share preview is not written to directly: it is first forked into a conversation of the
// account, and the prompt is sent in that fork.
Concurrency::Task<void> MessageViewModel::forkAndSend(std::shared_ptr<Session> session, UserPrompt prompt,
                                                      Files files, Operations operations) {
    const auto account = sendSignedInAccount();
    if (!account || !session) co_return;
    // Made before the first suspension, while the view model is still at hand; the spawned task
    // then needs only the closure.
    auto restore = restoreComposerPrompt();
    // Marks the preview as busy while the fork is awaited. The state goes back to idle at the end,
    // after a failed fork as well.
    session->chatState = Session::ChatState::creating;
    // Read from the preview, but used as the parent of the prompt in the fork. It is empty when
    // the displayed path has no answer with an id from the service.
    const auto parentId = sendForkParentId(*session);
    auto forking = account->sessionManager->forkSharedSession(session);
    auto forked = co_await std::move(forking);
    if (forked) {
        // The answer runs in a task of its own, so the preview becomes idle as soon as the fork is
        // done instead of waiting for the whole stream.
        Concurrency::spawnOnMainActor([account, target = forked, parentId, prompt = std::move(prompt),
                                       files = std::move(files), operations = std::move(operations),
                                       restore = std::move(restore)]() -> Concurrency::Task<void> {
            auto preparing = Sse::prepareCompletionStream(account, target, parentId, prompt, files, restore,
                                                          operations, Sse::Transaction{});
            auto prepared = co_await std::move(preparing);
            if (!prepared) co_return;
            auto running = Sse::runCompletionStream(prepared->context);
            co_await std::move(running);
        });
    }
    session->chatState = Session::ChatState::idle;
}

// Edits by branching: a new user message is added beside the edited one, which keeps its content.
// With an edited message 5 under parent 4, the new message also has parent 4 and takes over the
// files of 5.
void MessageViewModel::editServerMessage(const std::shared_ptr<Message>& edited, const UserPrompt& prompt,
                                         Operations operations) {
    const auto account = sendSignedInAccount();
    if (!account || !edited) return;
    Concurrency::spawnOnMainActor([account, session = currentSession(), edited, prompt,
                                   operations = std::move(operations),
                                   restore = restoreComposerPrompt()]() -> Concurrency::Task<void> {
        if (!session) co_return;
        // Created here and not before the task, since this method sends no click report that would
        // have to share its id.
        const Sse::Transaction transaction;
        const auto user = Sse::makeUserMessage(*session, prompt, edited->parentId, edited->files);
        session->insertMessage(user);
        // Remembers which message was edited. If this attempt has to be repeated, resendMessage
        // finds the id here and goes through the edit stream again.
        user->clientStatus.editTargetId = edited->id;
        // Has to follow the insert, because the reload can only bring in a message that the
        // session already holds.
        commitPathReload(session, AppModels::SessionPathRefreshType::normal(false, true, true));
        // The editing state, uploads and draft are cleared before the preparation is awaited, so
        // the composer is free while the request is still being made ready.
        session->editingInfo = std::nullopt;
        endComposerEditing();
        session->clearUploading();
        session->clientStatus.draftPrompt.clear();
        restore();
        // The engine adds the answer's placeholder, registers the attempt and awaits its proof of work.
        auto preparing = Sse::prepareEditStream(session, account, edited->id, user, operations, transaction);
        auto prepared = co_await std::move(preparing);
        if (!prepared) co_return;
        auto running = Sse::runEditStream(prepared->context);
        co_await std::move(running);
    });
}

// Rewrites the message in place and sends it again, where editServerMessage adds a new one beside
// it. The message keeps its id and its editTargetId, so resendMessage still chooses the stream
// that suits it.
void MessageViewModel::editLocalMessage(const std::shared_ptr<Message>& message, const UserPrompt& prompt,
                                        Operations operations) {
    const auto session = currentSession();
    if (!session || !message) return;
    session->editingInfo = std::nullopt;
    endComposerEditing();
    session->clearUploading();
    session->clientStatus.draftPrompt.clear();
    if (const auto controller = vc.lock())
        if (auto* composer = controller->composer()) composer->restorePromptText();
    // The whole list is replaced, so a single request fragment with the new text remains and
    // anything else the message held is dropped.
    message->fragments = {Message::Fragment(std::make_shared<Message::RequestFragment>(1, prompt.text))};
    auto transaction = AppModels::SessionTransactionModifier::make(session);
    transaction->updateMessage(message, {AppModels::MessageUpdateType::content});
    // Committed before the resend, so the stream starts from the edited content.
    transaction->commit();
    resendMessage(message, std::move(operations));
}

// Sends an existing user message again without creating another. Account, conversation and message
// are fixed at the tap; a later switch of conversation does not redirect the task.
void MessageViewModel::resendMessage(const std::shared_ptr<Message>& message, Operations operations) {
    const auto account = sendSignedInAccount();
    const auto session = currentSession();
    if (!account || !session || !message) return;
    // Made outside the task because the click report just below needs its id. The task captures a
    // copy, which ties the report to the stream.
    const Sse::Transaction transaction;
    VTEvent::trackMessageResendClick(
        session->id, message->id,
        message->clientStatus.hint ? message->clientStatus.hint->content : std::string(),
        transaction._sseId.uuidString(), message->parentId);
    Concurrency::spawnOnMainActor([account, session, message, transaction,
                                   operations = std::move(operations)]() -> Concurrency::Task<void> {
        // A message born from an edit repeats that edit: with editTargetId 7 the edit stream is
        // prepared for message 7. Without a target the message is sent as an ordinary prompt,
        // together with its audio id.
        if (const auto target = message->clientStatus.editTargetId) {
            auto preparing =
                Sse::prepareEditStream(session, account, *target, message, operations, transaction);
            auto prepared = co_await std::move(preparing);
            if (!prepared) co_return;
            auto running = Sse::runEditStream(prepared->context);
            co_await std::move(running);
            co_return;
        }
        auto preparing = Sse::prepareLocalEditStream(account, message, session, std::nullopt,
                                                     message->clientStatus.audioId, operations, transaction);
        auto prepared = co_await std::move(preparing);
        if (!prepared) co_return;
        auto running = Sse::runCompletionStream(prepared->context);
        co_await std::move(running);
    });
}

// Attaches again to an answer that is already under way. The conversation is a parameter because a
// resume need not come from a tap on the current page.
void MessageViewModel::resumeMessage(const std::shared_ptr<Message>& message,
                                     const std::shared_ptr<Session>& session, Sse::ResumeTrigger trigger) {
    if (!message || !session) return;
    // The resume attaches its stream only when its task runs: a second reason to resume in the
    // meantime (the network back and the foreground in one turn, a tap) would stream the answer twice.
    if (startingResumes_->contains(message.get())) return;
    const Sse::Transaction transaction;
    VTEvent::trackMessageResume(session->id, message->id, transaction._sseId.uuidString(),
                                Sse::reportedName(trigger));
    const auto account = sendSignedInAccount();
    if (!account) return;
    // Inserted only after the account check: the entry is removed by the task alone, so an early
    // return after this line would block later resumes of the message. The raw pointer stays a
    // valid key because the task holds the message.
    startingResumes_->insert(message.get());
    // The set is captured through its own pointer, so the entry can be removed even if the view
    // model is gone when the task runs.
    Concurrency::spawnOnMainActor([message, session, account, transaction, trigger,
                                   starting = startingResumes_]() -> Concurrency::Task<void> {
        // From here on the stream holds the answer, or the resume gave up on it.
        starting->erase(message.get());
        auto resuming = Sse::resumeStream(message, session, account, transaction, trigger);
        co_await std::move(resuming);
    });
}

// The options selected in the composer at the moment of the call, or an empty set when there is no
// page, composer or input model. Callers read them before spawning, so later changes in the
// composer do not affect a running request.
MessageViewModel::Operations MessageViewModel::composerOperations() const {
    const auto controller = vc.lock();
    auto* composer = controller ? controller->composer() : nullptr;
    if (!composer || !composer->inputViewModel()) return {};
    return composer->inputViewModel()->operationViewModel->selectedOperationTypes();
}

void MessageViewModel::resendMessage(const std::shared_ptr<Message>& message) {
    resendMessage(message, composerOperations());
}

// The variant for a tap: it takes the current conversation and reports the button as the trigger.
void MessageViewModel::resumeMessage(const std::shared_ptr<Message>& message) {
    resumeMessage(message, currentSession(), Sse::ResumeTrigger::button);
}

// Asks for another version of an answer with the options now selected in the composer, not those
// the answer was first made with.
void MessageViewModel::regenerate(const std::shared_ptr<Message>& answer,
                                  VTEvent::Properties::MessageActionButtonPosition position) {
    const auto account = sendSignedInAccount();
    const auto session = currentSession();
    if (!account || !session || !answer) return;
    // Read once and used twice, so the reasoning and search flags in the report match the options
    // the stream is prepared with.
    const auto operations = composerOperations();
    const Sse::Transaction transaction;
    // At once, before the stream's task runs.
    MessageListEvents::regenerateClick(*session, *answer, operations.contains(ChatOperationType::reasoning),
                                       operations.contains(ChatOperationType::search), position,
                                       transaction._sseId.uuidString());
    Concurrency::spawnOnMainActor(
        [account, session, answer, operations, transaction]() -> Concurrency::Task<void> {
            auto preparing = Sse::prepareRegenerateStream(session, answer, account, operations, transaction);
            auto prepared = co_await std::move(preparing);
            if (!prepared) co_return;
            auto running = Sse::runRegenerateStream(prepared->context);
            co_await std::move(running);
        });
}

// Unlike regenerate, this takes no options from the composer, and its preparation yields a pair
// whose two halves both go to the run call.
void MessageViewModel::continueMessage(const std::shared_ptr<Message>& answer) {
    const auto account = sendSignedInAccount();
    const auto session = currentSession();
    if (!account || !session || !answer) return;
    const Sse::Transaction transaction;
    MessageListEvents::chatContinueClick(*session, *answer, transaction._sseId.uuidString());
    Concurrency::spawnOnMainActor([account, session, answer, transaction]() -> Concurrency::Task<void> {
        auto preparing = Sse::prepareContinueStream(session, answer, account, transaction);
        auto prepared = co_await std::move(preparing);
        if (!prepared) co_return;
        auto running = Sse::runContinueStream(prepared->first, prepared->second);
        co_await std::move(running);
    });
}

// Reports the opening of an edit. It needs a page, because the input mode is part of the report,
// and it stays silent for a message without a branch index.
void MessageViewModel::reportEditInputClick(const std::shared_ptr<Message>& message,
                                            VTEvent::Properties::MessageActionButtonPosition source) {
    const auto session = currentSession();
    const auto controller = vc.lock();
    if (!session || !message || !controller) return;
    const auto branch = session->branchIndex(*message);
    if (!branch) return;
    auto* composer = controller->composer();
    // Without a composer or input model this is false, so the report says text.
    const bool voice =
        composer && composer->inputViewModel() &&
        composer->inputViewModel()->inputMode.wrappedValue() == AccountContext::InputMode::voice;
    // The values are read now and captured by copy. Counting the text suspends, and by then the
    // message, the branch or the current conversation may have changed.
    Concurrency::spawnOnMainActor([sessionId = VTEvent::currentChatSessionId(), messageId = message->id,
                                   branch = *branch, text = sendFirstRequestText(*message), source,
                                   latest = session->isLatestRound(*message),
                                   inputMode = std::string(voice ? "voice" : "text"),
                                   audioId = message->clientStatus.audioId]() -> Concurrency::Task<void> {
        // A length of -1 marks a message without a request fragment, which keeps it apart from a
        // text that was counted.
        std::int64_t length = -1;
        if (text) {
            auto counting = asyncCount(*text);
            length = co_await std::move(counting);
        }
        VTEvent::trackEditInputClick(sessionId, messageId, static_cast<std::int64_t>(branch.first),
                                     static_cast<std::int64_t>(branch.second), length, source, latest,
                                     inputMode, audioId);
    });
}

// The counterpart for sending an edit. It works without a page, as it reports neither the input
// mode nor whether the round is the latest.
void MessageViewModel::reportEditInputSend(const std::shared_ptr<Message>& message,
                                           VTEvent::Properties::MessageActionButtonPosition source) {
    const auto session = currentSession();
    if (!session || !message) return;
    const auto branch = session->branchIndex(*message);
    if (!branch) return;
    Concurrency::spawnOnMainActor([sessionId = VTEvent::currentChatSessionId(), messageId = message->id,
                                   branch = *branch, text = sendFirstRequestText(*message), source,
                                   audioId = message->clientStatus.audioId]() -> Concurrency::Task<void> {
        // Same convention as in the click report: -1 unless there is a text to count.
        std::int64_t length = -1;
        if (text) {
            auto counting = asyncCount(*text);
            length = co_await std::move(counting);
        }
        VTEvent::trackEditInputSend(sessionId, messageId, static_cast<std::int64_t>(branch.first),
                                    static_cast<std::int64_t>(branch.second), length, source, audioId);
    });
}
