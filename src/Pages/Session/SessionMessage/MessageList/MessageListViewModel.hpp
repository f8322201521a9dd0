#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "src/MarkdownToText/MessageText.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentMarkdownMakers.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/models/AppModels/MuteInfo.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/network/AppModels/Request/Feedback.hpp"

class Api;

// What the message list reads of the chat page and asks of it: the shown conversation through the
// session bindings, the Markdown documents of the answers, edit mode, and the actions that belong to
// the chat page and the stream engine. The chat page's view model derives from it and runs those
// actions; on its own it shows the conversation given to `setCurrentSession` (the list's tests).
// Main thread only.
class MessageListViewModel : public std::enable_shared_from_this<MessageListViewModel> {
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

        // The twelve forwarding subscriptions to the session, replacing the previous ones; every one
        // but the transaction forward delivers the session's current value at once.
        void rebind(const std::shared_ptr<Session>& session);
        // The conversation the subscriptions follow.
        std::shared_ptr<Session> boundSession() const { return session_.lock(); }

      private:
        std::weak_ptr<Session> session_;
        Combine::Cancellables sessionListeners_;
    };

    // The signed-in account as the page follows it: its mute state (none: not muted, or signed out).
    class ContextBinding {
      public:
        CurrentValuePublished<std::optional<MuteInfo>> muteInfo{std::nullopt};
        Combine::AnyCancellable contextChangeListener;
    };

    MessageListViewModel();
    virtual ~MessageListViewModel();
    MessageListViewModel(const MessageListViewModel&) = delete;
    MessageListViewModel& operator=(const MessageListViewModel&) = delete;

    // The conversation on the page; read anew on every call.
    virtual std::shared_ptr<Session> currentSession() const { return sessionBinding.boundSession(); }
    // Points the bindings at the conversation (the list shown on its own).
    void setCurrentSession(const std::shared_ptr<Session>& session);
    std::optional<Session::EditingInfo> editingInfo() const;

    SessionBindings sessionBinding;
    ContextBinding contextBinding;
    // The list's names for the bindings it reads (the same holders).
    const Combine::PassthroughSubject<std::shared_ptr<AppModels::SessionTransactionModifier>>&
        transactionCommitNotifier = sessionBinding.transactionCommitNotifier;
    CurrentValuePublished<bool> isInShareMode = sessionBinding.isInShareMode;
    CurrentValuePublished<bool> hasStoppableStream = sessionBinding.hasStoppableStream;
    CurrentValuePublished<std::optional<MuteInfo>> muteInfo = contextBinding.muteInfo;
    // Written by the list's scroll handling: (show, animated).
    CurrentValuePublished<std::pair<bool, bool>> showBackToBottomButton{std::pair<bool, bool>{false, true}};
    // True while the page only previews a conversation; the list ignores fold gestures then.
    bool isInPreview = false;
    // The chat page's controller; absent once the page is gone.
    std::weak_ptr<ChatPageController> vc;
    // Message ids whose cells must be reconfigured; batched by the chat page.
    const Combine::PassthroughSubject<AppModels::MessageId> mermaidReconfigPublisher;

    // The parsed text of a response fragment. Live text of an answer being written is read on through
    // `liveParse`, the fragment view's, which parses only what its settled blocks leave; settled text goes
    // through the cache (taking the live parse's tree when that reads it alike).
    virtual ParsedFragmentMarkdown responseDocument(const Message& message,
                                                    const Message::ResponseFragment& fragment, bool live,
                                                    LiveFragmentParse& liveParse);
    // The parsed text of a reasoning fragment; reasoning being written is read on through `liveParse` like
    // an answer, and running reasoning is never cached.
    virtual ParsedFragmentMarkdown thinkingDocument(const Message& message,
                                                    const Message::ThinkFragment& fragment,
                                                    LiveFragmentParse& liveParse);
    // The document makers a list's assistant cells are configured with: the view model's while it lives,
    // empty documents after.
    static MakeResponseMarkdown responseMarkdownMaker(std::weak_ptr<MessageListViewModel> model);
    static MakeThinkMarkdown thinkMarkdownMaker(std::weak_ptr<MessageListViewModel> model);
    // A settled text parsed once per distinct text (display-dollar and boxed math included).
    static Document cachedDocument(const std::string& text, MessageText::DocumentCache& cache);
    void clearDocumentCaches();
    MessageText::DocumentCache responseDocumentCache;
    MessageText::DocumentCache thinkingDocumentCache;

    // Commits an update of the message when it is still the one stored under its id.
    void updateMessage(const std::shared_ptr<Message>& message, AppModels::MessageUpdateType type,
                       std::optional<double> targetOffset);
    // Commits a reload of the resolved current path (no animation, animated back-to-bottom button,
    // no scroll) that runs the completion once applied.
    void reloadCurrentPath(std::function<void()> completion);
    // Commits the resolved current path of the session with the refresh type.
    static void commitPathReload(const std::shared_ptr<Session>& session,
                                 AppModels::SessionPathRefreshType refreshType);

    // Reports that editing of the prompt was asked for, by the control at `source`.
    virtual void reportEditInputClick(const std::shared_ptr<Message>&,
                                      VTEvent::Properties::MessageActionButtonPosition) {}
    // Edit mode of a user message of the current conversation (by identity; nothing for another).
    virtual void startEditing(const std::shared_ptr<Message>& message,
                              VTEvent::Properties::MessageActionButtonPosition source);
    // Ends edit mode of the session (the current one when null) and reports why; nothing when not
    // editing.
    virtual void exitEditing(std::shared_ptr<Session> session, ExitEditingReason reason);

    // Ratings and the chat page's and stream engine's flows, run by the chat page's view model.
    virtual void sendPositiveFeedback(const std::shared_ptr<Message>&) {}
    virtual void sendNegativeFeedback(const std::shared_ptr<Message>&,
                                      std::optional<AppModels::Request::Feedback::Tag>, const std::string&) {}
    virtual void clearFeedback(const std::shared_ptr<Message>&) {}
    virtual void regenerate(const std::shared_ptr<Message>&,
                            VTEvent::Properties::MessageActionButtonPosition) {}
    virtual void continueMessage(const std::shared_ptr<Message>&) {}
    // The resume button of an interrupted answer.
    virtual void resumeMessage(const std::shared_ptr<Message>&) {}
    // The retry of a prompt whose first sending failed.
    virtual void resendMessage(const std::shared_ptr<Message>&) {}
    virtual void presentTextSelection(const std::shared_ptr<Message>&) {}
    // Holds the current conversation's streamed output while the reader scrolls back, and lets it go.
    virtual void pauseStreamOutput();
    virtual void resumeStreamOutput();

    // The service client of the signed-in account; none while signed out.
    virtual std::shared_ptr<Api> signedInApi() const;
    virtual bool isSignedIn() const { return signedInApi() != nullptr; }

    // True while a long share image is drawn, and while a share link is being created.
    CurrentValuePublished<bool> isTakingSnapshot{false};
    CurrentValuePublished<bool> isGeneratingShareLink{false};
    // True while a share image or link is being made; share picks wait meanwhile.
    bool isGeneratingShareContent() const {
        return isTakingSnapshot.wrappedValue() || isGeneratingShareLink.wrappedValue();
    }
    // The share picks changed, or a pick was refused.
    virtual void shareMessageCountDidChange() {}
    // A diagram of the message switched between picture and code: its row is drawn again.
    virtual void mermaidDisplayDidChange(const std::shared_ptr<AppModels::Message>& message) {
        updateMessage(message, {AppModels::MessageUpdateType::mermaid}, std::nullopt);
    }
};
