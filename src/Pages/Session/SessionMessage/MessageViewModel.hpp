#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "src/app/Account/MuteInfo.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/models/AppModels/Session.hpp"

class ChatPageController;
class GuestContext;

// The state holder of the chat page: the conversation shown, mirrored for the composer, the list
// and the top bar; the account's mute state; edit mode; the attachments of the next prompt. Main
// actor.
//
// Here: what the composer and the bottom bar need of it (the session and context bindings, the
// published flags, edit mode, the attachments, the session change). The documents, resumption,
// history, feedback and the send flows come with the rest of the chat page.
class MessageViewModel : public std::enable_shared_from_this<MessageViewModel> {
  public:
    using Session = AppModels::Session;
    using Message = AppModels::Message;
    using File = AppModels::Message::File;

    enum class ExitEditingReason {
        cancelButton,
        messageOverlay,
        messageCell,
        openSessionList,
        changeSession
    };

    // The current conversation's published state, re-pointed in one step when the conversation
    // changes, so that its subscribers subscribe once.
    class SessionBindings {
      public:
        CurrentValuePublished<std::vector<std::shared_ptr<File>>> uploadingFile{{}};
        CurrentValuePublished<bool> hasStoppableStream{false};
        CurrentValuePublished<bool> canSendNextMessage{false};
        CurrentValuePublished<std::int64_t> tokenUsage{0};
        CurrentValuePublished<std::optional<std::string>> sessionTitle{std::nullopt};
        CurrentValuePublished<Session::ChatState> chatState{Session::ChatState::idle};
        CurrentValuePublished<bool> isInShareMode{false};
        CurrentValuePublished<bool> reachMaxMessages{false};
        CurrentValuePublished<std::optional<std::int64_t>> exceededInputCharacters{std::nullopt};
        CurrentValuePublished<std::optional<Session::EditingInfo>> editingInfo{std::nullopt};
        CurrentValuePublished<Session::HistoryState> historyState{Session::HistoryState::idle};
        const Combine::PassthroughSubject<std::shared_ptr<AppModels::SessionTransactionModifier>>
            transactionCommitNotifier;

        // The twelve forwarding subscriptions to the session, replacing the previous ones.
        void rebind(Session& session);

      private:
        Combine::Cancellables sessionListeners_;
    };

    // The signed-in account as the page follows it.
    class ContextBinding {
      public:
        CurrentValuePublished<std::optional<MuteInfo>> muteInfo{std::nullopt};
        Combine::AnyCancellable contextChangeListener;
    };

    // Binds to the account context at once (the current one is delivered during the call).
    static std::shared_ptr<MessageViewModel> make();
    MessageViewModel();
    MessageViewModel(const MessageViewModel&) = delete;
    MessageViewModel& operator=(const MessageViewModel&) = delete;

    std::weak_ptr<ChatPageController> vc;
    SessionBindings sessionBinding;
    ContextBinding contextBinding;
    CurrentValuePublished<bool> isShowingEmptyView{false};
    CurrentValuePublished<bool> isTakingSnapshot{false};
    CurrentValuePublished<bool> isGeneratingShareLink{false};
    const Combine::PassthroughSubject<Combine::Void> shareMessageCountChangePublisher;

    // The account's current conversation, or the guest's without an account; read anew each time.
    std::shared_ptr<Session> currentSession() const;
    bool isGeneratingShareContent() const;
    // The last assistant message of the displayed branch stopped at the context length.
    bool isContextLengthExceeded() const;

    // Edit mode of a user message of the current conversation (by identity; nothing for another).
    void startEditing(const std::shared_ptr<Message>& message, VTEvent::Properties::MessageActionButtonPosition source);
    // Ends edit mode of the session (the current one when null) and reports why; nothing when not
    // editing.
    void exitEditing(std::shared_ptr<Session> session, ExitEditingReason reason);
    // Drops an attachment from the next prompt. A running upload of it goes on, and its outcome still
    // updates the file.
    void removeUploadingFile(const std::shared_ptr<File>& file);

    // The reaction to a change of the current conversation: the previous one leaves edit and share
    // mode, the bindings follow the new one, the composer takes its draft.
    void currentSessionDidChange(const std::shared_ptr<Session>& previous,
                                 const std::shared_ptr<Session>& session);

  private:
    void bindAccountContext();

    Combine::AnyCancellable sessionChangeListener_;
    Combine::AnyCancellable muteListener_;
};
