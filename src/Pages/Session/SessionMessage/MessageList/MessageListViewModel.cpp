#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"

#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Bundle.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/network/Api.hpp"

MessageListViewModel::MessageListViewModel() = default;
MessageListViewModel::~MessageListViewModel() = default;

void MessageListViewModel::setCurrentSession(std::shared_ptr<AppModels::Session> session) {
    currentSession_ = std::move(session);
    sessionForwarding_ = {};
    if (!currentSession_) return;
    const auto notifier = transactionCommitNotifier;
    sessionForwarding_ = currentSession_->transactionCommitNotifier.sink(
        [notifier](const std::shared_ptr<AppModels::SessionTransactionModifier>& t) { notifier.send(t); });
}

std::optional<AppModels::Session::EditingInfo> MessageListViewModel::editingInfo() const {
    if (!currentSession_) return std::nullopt;
    return currentSession_->editingInfo.wrappedValue();
}

ParsedFragmentMarkdown MessageListViewModel::responseDocument(
    const AppModels::Message&, const AppModels::Message::ResponseFragment& fragment, bool) {
    auto it = responseDocumentCache.find(fragment.content);
    if (it == responseDocumentCache.end()) {
        it = responseDocumentCache
                 .emplace(fragment.content,
                          Document::parsing(fragment.content, std::nullopt, ParseOptions::chatExtensions))
                 .first;
    }
    return {it->second, DocumentContext::make()};
}

ParsedFragmentMarkdown MessageListViewModel::thinkingDocument(
    const AppModels::Message&, const AppModels::Message::ThinkFragment& fragment) {
    auto it = thinkingDocumentCache_.find(fragment.content);
    if (it == thinkingDocumentCache_.end()) {
        it = thinkingDocumentCache_
                 .emplace(fragment.content,
                          Document::parsing(fragment.content, std::nullopt, ParseOptions::chatExtensions))
                 .first;
    }
    return {it->second, DocumentContext::make()};
}

void MessageListViewModel::clearDocumentCaches() {
    responseDocumentCache.clear();
    thinkingDocumentCache_.clear();
}

void MessageListViewModel::updateMessage(const std::shared_ptr<AppModels::Message>& message,
                                         AppModels::MessageUpdateType type,
                                         std::optional<double> targetOffset) {
    if (!currentSession_ || !message) return;
    const auto stored = currentSession_->messageStore.find(message->id);
    if (stored == currentSession_->messageStore.end() || stored->second != message) return;
    auto transaction = AppModels::SessionTransactionModifier::make(currentSession_);
    transaction->updateMessage(message, type);
    transaction->targetOffset = targetOffset;
    transaction->hasModified = true;
    currentSession_->commit(transaction);
}

void MessageListViewModel::reloadCurrentPath(std::function<void()> completion) {
    if (!currentSession_) return;
    auto transaction = AppModels::SessionTransactionModifier::make(currentSession_);
    transaction->reloadPath(currentSession_->resolveCurrentPath(),
                            AppModels::SessionPathRefreshType::normal(false, true, false));
    transaction->_onCompletion = std::move(completion);
    transaction->hasModified = true;
    currentSession_->commit(transaction);
}

std::shared_ptr<Api> MessageListViewModel::signedInApi() const {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    return context ? context->api : nullptr;
}

void MessageListViewModel::postFeedback(const std::shared_ptr<AppModels::Message>& message,
                                        ServerModels::Message::Feedback::Type type,
                                        std::optional<AppModels::Request::Feedback::Tag> tag,
                                        std::optional<std::string> description) {
    auto api = signedInApi();
    if (!api || !message || !currentSession_) return;
    AppModels::Request::Feedback request;
    request.chat_session_id = currentSession_->id;
    request.message_id = message->id;
    request.feedback_type = type;
    request.feedback_tag = tag;
    request.description = std::move(description);
    std::weak_ptr<AppModels::Message> weakMessage = message;
    std::weak_ptr<MessageListViewModel> weakSelf = weak_from_this();
    Concurrency::spawnOnMainActor([api, request, type, weakMessage, weakSelf]() -> Concurrency::Task<void> {
        auto result = co_await api->messageFeedback(request);
        if (!result) co_return;
        auto message = weakMessage.lock();
        if (!message) co_return;
        using T = ServerModels::Message::Feedback::Type;
        message->feedback = type == T::GOOD  ? std::optional(AppModels::Message::Feedback::good)
                            : type == T::BAD ? std::optional(AppModels::Message::Feedback::bad)
                                             : std::nullopt;
        if (type == T::GOOD)
            Toast::shared().show(Foundation::localizedString("messageFeedbackSuccessfullyToast"));
        if (auto self = weakSelf.lock())
            self->updateMessage(message, {AppModels::MessageUpdateType::shareSelection}, std::nullopt);
    });
}

void MessageListViewModel::sendPositiveFeedback(const std::shared_ptr<AppModels::Message>& message) {
    postFeedback(message, ServerModels::Message::Feedback::Type::GOOD, std::nullopt, std::nullopt);
}

void MessageListViewModel::sendNegativeFeedback(const std::shared_ptr<AppModels::Message>& message,
                                                std::optional<AppModels::Request::Feedback::Tag> tag,
                                                const std::string& description) {
    postFeedback(message, ServerModels::Message::Feedback::Type::BAD, tag, description);
}

void MessageListViewModel::clearFeedback(const std::shared_ptr<AppModels::Message>& message) {
    postFeedback(message, ServerModels::Message::Feedback::Type::none, std::nullopt, std::nullopt);
}

void MessageListViewModel::startEditing(const std::shared_ptr<AppModels::Message>& message,
                                        VTEvent::Properties::MessageActionButtonPosition source) {
    if (!currentSession_ || !message || !currentSession_->messageStore.contains(message->id)) return;
    currentSession_->editingInfo = AppModels::Session::EditingInfo{message, source, std::nullopt};
}

void MessageListViewModel::exitEditing() {
    if (!currentSession_ || !currentSession_->editingInfo.wrappedValue()) return;
    currentSession_->editingInfo = std::nullopt;
}
