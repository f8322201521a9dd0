#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "platform/concurrency/Task.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/Pages/Session/SessionMessage/AttachmentFormData/UploadType.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"
#include "src/chat/PreFirstCompletionError.hpp"
#include "src/chat/ResumeTrigger.hpp"
#include "src/chat/UserPrompt.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/ServerModels/Response/ChatHistoryMessages.hpp"
#include "src/network/ChatOperationType.hpp"

class AccountContext;
class CharOperationFetcher;
class GuestContext;

// The state holder of the chat page: the conversation shown, mirrored for the composer, the list
// and the top bar through the session bindings; the account's mute state and link actions; edit
// mode; the attachments of the next prompt; the page's side of sending, editing, resending and
// resuming; history, feedback and the documents of the answers. Main actor.
class MessageViewModel : public MessageListViewModel {
  public:
    using Operations = std::set<ChatOperationType>;
    using Files = std::vector<std::shared_ptr<File>>;
    using SendCompletion = std::function<void(const std::string& reason)>;

    // Binds to the account context (the current one is delivered during the call) and makes the
    // resume and diagram subscriptions.
    static std::shared_ptr<MessageViewModel> make();
    MessageViewModel();
    ~MessageViewModel() override;

    CurrentValuePublished<bool> isShowingEmptyView{false};
    const Combine::PassthroughSubject<Combine::Void> shareMessageCountChangePublisher;

    // The account's current conversation, or the guest's without an account; read anew each time.
    std::shared_ptr<Session> currentSession() const override;
    void shareMessageCountDidChange() override { shareMessageCountChangePublisher.send(); }
    // The last assistant message of the displayed branch stopped at the context length.
    bool isContextLengthExceeded() const;

    // Drops an attachment from the next prompt. A running upload of it goes on, and its outcome still
    // updates the file.
    void removeUploadingFile(const std::shared_ptr<File>& file);

    // Resumes the current conversation's answers that the service may still be writing and that no
    // stream holds, when the network is usable.
    void resumeUnattachedAnswers(Sse::ResumeTrigger trigger);

    // --- The conversation on the page.

    // Re-points the bindings at the conversation in one step.
    void rebindSession(const std::shared_ptr<Session>& session);
    // The previous conversation leaves edit and share mode, the bindings and the composer follow the
    // new one, and its history is loaded when it needs it.
    void currentSessionDidChange(const std::shared_ptr<Session>& previous,
                                 const std::shared_ptr<Session>& session);
    // Makes the new, empty conversation current (the guest's without an account).
    void startNewChat(bool toastIfAlreadyNew, SessionManager::NewSessionTrigger trigger);
    // Forgets a conversation the service reports gone (signed in only).
    void handleSessionDeleted(const std::string& id);

    // --- Prompts. Each starts a fresh stream attempt; nothing happens without an account.

    // The send flow for the conversation's type. `completion` gets the reason a first prompt of a new
    // conversation was refused.
    Concurrency::Task<void> sendPrompt(UserPrompt prompt, std::shared_ptr<Session> session, Files files,
                                       Operations operations, std::function<void()> restorePrompt,
                                       SendCompletion completion);
    // The first prompt of the new conversation: created on the service first.
    Concurrency::Task<std::expected<void, Sse::PreFirstCompletionError>> sendInNewSession(
        UserPrompt prompt, Files files, Operations operations);
    // Copies a shared conversation, then sends into the copy.
    Concurrency::Task<void> forkAndSend(std::shared_ptr<Session> session, UserPrompt prompt, Files files,
                                        Operations operations);
    // An edited prompt of a message the service has: sent as a new branch.
    void editServerMessage(const std::shared_ptr<Message>& message, const UserPrompt& prompt,
                           Operations operations);
    // An edited prompt that never reached the service: rewritten in place and sent again.
    void editLocalMessage(const std::shared_ptr<Message>& message, const UserPrompt& prompt,
                          Operations operations);
    // Sends a failed prompt again (as an edit of its target when it came from an edit).
    void resendMessage(const std::shared_ptr<Message>& message, Operations operations);
    // Reattaches to an answer the service is still writing; reported also without an account.
    void resumeMessage(const std::shared_ptr<Message>& message, const std::shared_ptr<Session>& session,
                       Sse::ResumeTrigger trigger);
    // Tells the composer to reload its text from the stored draft; nothing once the page is gone.
    std::function<void()> restoreComposerPrompt();

    // The list's actions: with the composer's switched-on operations, the resume button's trigger.
    void resendMessage(const std::shared_ptr<Message>& message) override;
    void resumeMessage(const std::shared_ptr<Message>& message) override;
    void regenerate(const std::shared_ptr<Message>& message,
                    VTEvent::Properties::MessageActionButtonPosition position) override;
    void continueMessage(const std::shared_ptr<Message>& message) override;

    // --- Edit reports ("edit_input_click" when editing starts, "edit_input_send" when it is sent).
    void reportEditInputClick(const std::shared_ptr<Message>& message,
                              VTEvent::Properties::MessageActionButtonPosition source) override;
    void reportEditInputSend(const std::shared_ptr<Message>& message,
                             VTEvent::Properties::MessageActionButtonPosition source);

    // --- Attachments.

    // Converts, shows, uploads and then polls the parse of a picked item, all for the conversation
    // current when it was picked and the account that picked it.
    Concurrency::Task<void> upload(UploadType item,
                                   std::weak_ptr<const CharOperationFetcher> operationFetcher);
    // Starts a poll cycle of the session's pending and parsing files when none runs.
    void startPollingIfNeeded(const std::shared_ptr<Session>& session);
    void showFileReadErrorToast();

    // --- History and feedback.

    // Loads the conversation's messages from the database and the service when it may, else
    // recommits what it holds.
    void loadHistoryIfNeeded(const std::shared_ptr<Session>& session);
    // Takes a fetched history into the session: fields, merged store, displayed branch, committed.
    static void applyHistory(const ServerModels::Response::ChatHistoryMessages& history,
                             bool keepCurrentBranch, const std::shared_ptr<Session>& session);
    static Session::MessageStore mergeHistoryMessages(const std::vector<ServerModels::Message>& messages,
                                                      const Session& session);
    static void selectCurrentBranch(std::optional<AppModels::MessageId> messageId, bool keepCurrentBranch,
                                    Session& session);

    void sendPositiveFeedback(const std::shared_ptr<Message>& message) override;
    void sendNegativeFeedback(const std::shared_ptr<Message>& message,
                              std::optional<AppModels::Request::Feedback::Tag> tag,
                              const std::string& description) override;
    void clearFeedback(const std::shared_ptr<Message>& message) override;
    void presentTextSelection(const std::shared_ptr<Message>& message) override;

    // How long a failed history fetch waits at least before it shows its error, in seconds.
    static constexpr double historyErrorDelay = 0.8;

  private:
    void bindAccountContext();
    void bind();
    void applyContext(const std::shared_ptr<AccountContext>& previous,
                      const std::shared_ptr<AccountContext>& context);
    void reconfigureMermaid(const std::vector<AppModels::MessageId>& ids);
    void postFeedback(const std::shared_ptr<Message>& message, ServerModels::Message::Feedback::Type type,
                      std::optional<AppModels::Request::Feedback::Tag> tag,
                      std::optional<std::string> description);
    Operations composerOperations() const;
    Concurrency::Task<void> loadHistory(std::shared_ptr<Session> session,
                                        std::shared_ptr<AccountContext> account);

    Combine::Cancellables foregroundListeners_;
    Combine::AnyCancellable mermaidReconfigListener_;
    Combine::AnyCancellable sessionChangeListener_;
    Combine::AnyCancellable muteListener_;
    Combine::Cancellables launchTaskListeners_;
    // Answers whose resume task is started but has not yet run.
    std::shared_ptr<std::unordered_set<const Message*>> startingResumes_ =
        std::make_shared<std::unordered_set<const Message*>>();
};
