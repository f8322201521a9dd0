#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentMarkdownMakers.hpp"
#include "src/app/Account/MuteInfo.hpp"
#include "src/app/VTEventProperties.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/network/AppModels/Request/Feedback.hpp"

class Api;

// What the message list reads of the chat page and asks of it: the shown conversation and its
// published bindings, the Markdown documents of the answers, and the actions that belong to the
// chat page and the stream engine. The chat page's own view model derives from it and overrides
// the actions it runs itself. Main thread only.
class MessageListViewModel : public std::enable_shared_from_this<MessageListViewModel> {
  public:
    MessageListViewModel();
    virtual ~MessageListViewModel();

    std::shared_ptr<AppModels::Session> currentSession() const { return currentSession_; }
    // Every committed transaction of the new conversation reaches transactionCommitNotifier.
    void setCurrentSession(std::shared_ptr<AppModels::Session> session);
    std::optional<AppModels::Session::EditingInfo> editingInfo() const;

    // Session bindings.
    const Combine::PassthroughSubject<std::shared_ptr<AppModels::SessionTransactionModifier>>
        transactionCommitNotifier;
    CurrentValuePublished<bool> isInShareMode{false};
    CurrentValuePublished<bool> hasStoppableStream{false};
    // Context binding: set while the user is muted.
    CurrentValuePublished<std::optional<MuteInfo>> muteInfo{std::nullopt};
    // Written by the list's scroll handling: (show, animated).
    CurrentValuePublished<std::pair<bool, bool>> showBackToBottomButton{std::pair<bool, bool>{false, false}};
    // True while a context-menu preview is up.
    bool isInPreview = false;
    // The chat page's controller; absent once the page is gone.
    std::weak_ptr<UIKit::UIViewController> vc;

    // The documents of response and thinking fragments, parsed once per content.
    virtual ParsedFragmentMarkdown responseDocument(const AppModels::Message& message,
                                                    const AppModels::Message::ResponseFragment& fragment,
                                                    bool live);
    virtual ParsedFragmentMarkdown thinkingDocument(const AppModels::Message& message,
                                                    const AppModels::Message::ThinkFragment& fragment);
    void clearDocumentCaches();
    std::unordered_map<std::string, Document> responseDocumentCache;

    // Commits an update of the message when it is still the one stored under its id.
    void updateMessage(const std::shared_ptr<AppModels::Message>& message, AppModels::MessageUpdateType type,
                       std::optional<double> targetOffset);
    // Commits a reload of the resolved current path (no animation, animated back-to-bottom button,
    // no scroll) that runs the completion once applied.
    void reloadCurrentPath(std::function<void()> completion);

    // Ratings, for a signed-in account: posted through its service client.
    virtual void sendPositiveFeedback(const std::shared_ptr<AppModels::Message>& message);
    // The comment goes out as the request's description.
    virtual void sendNegativeFeedback(const std::shared_ptr<AppModels::Message>& message,
                                      std::optional<AppModels::Request::Feedback::Tag> tag,
                                      const std::string& description);
    virtual void clearFeedback(const std::shared_ptr<AppModels::Message>& message);

    // The stream engine's and the chat page's flows; nothing here by default.
    virtual void regenerate(const std::shared_ptr<AppModels::Message>&) {}
    virtual void continueMessage(const std::shared_ptr<AppModels::Message>&) {}
    virtual void resumeMessage(const std::shared_ptr<AppModels::Message>&) {}
    virtual void resendMessage(const std::shared_ptr<AppModels::Message>&) {}
    virtual void presentTextSelection(const std::shared_ptr<AppModels::Message>&) {}
    // Publishes the editing info when the message belongs to the current session.
    virtual void startEditing(const std::shared_ptr<AppModels::Message>& message,
                              VTEvent::Properties::MessageActionButtonPosition source);
    // Clears the current session's editing info.
    virtual void exitEditing();
    // The stream engine's pause of the current conversation's output while the reader scrolls back
    // to the bottom, and its resumption; nothing here by default.
    virtual void pauseStreamOutput() {}
    virtual void resumeStreamOutput() {}

    // The service client of the signed-in account; none while signed out.
    virtual std::shared_ptr<Api> signedInApi() const;
    virtual bool isSignedIn() const { return signedInApi() != nullptr; }

  private:
    void postFeedback(const std::shared_ptr<AppModels::Message>& message,
                      ServerModels::Message::Feedback::Type type,
                      std::optional<AppModels::Request::Feedback::Tag> tag,
                      std::optional<std::string> description);

    std::shared_ptr<AppModels::Session> currentSession_;
    Combine::AnyCancellable sessionForwarding_;
    std::unordered_map<std::string, Document> thinkingDocumentCache_;

  public:
    // True while a share image or link is being made; share picks wait meanwhile.
    virtual bool isGeneratingShareContent() const { return false; }
    // The share picks changed, or a pick was refused.
    virtual void shareMessageCountDidChange() {}
    // A diagram of the message switched between picture and code: its row is drawn again.
    virtual void mermaidDisplayDidChange(const std::shared_ptr<AppModels::Message>& message) {
        updateMessage(message, {AppModels::MessageUpdateType::mermaid}, std::nullopt);
    }
};
