/*
 * Turns message fragments into parsed Markdown, mirrors the bound conversation's published state
 * into one lasting set of holders, and changes the conversation through transactions. For a
 * fragment, the message's status decides between reading on in the caller's live parse, a fresh
 * uncached parse and the document caches. Conversation actions ask `currentSession()` first and do
 * nothing without one. That call is virtual, so a derived class decides which conversation they
 * act on. Changes to messages or the path are put on a transaction and then committed, while edit
 * mode is written straight to the session and reaches the holders through the subscriptions.
 */
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"

#include "src/Markdown/ParseOptions.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SessionStreamFeeds.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/chat/StreamOutput.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/Api.hpp"

namespace {

using ListMessageStatus = AppModels::MessageStatus;

// Narrower than `listIsInProgress`: an interrupted message is not streaming here, though it may
// still count as in progress there. Only texts with a streaming status are preprocessed or read on
// by a live parse.
bool listIsStreamingStatus(const AppModels::Message& message) {
    return message.status == ListMessageStatus::wip || message.status == ListMessageStatus::incomplete;
}

// Still being written, or cut off while the service may still be writing it.
bool listIsInProgress(const AppModels::Message& message) {
    switch (message.status) {
        case ListMessageStatus::finished:
        case ListMessageStatus::contentFilter:
        case ListMessageStatus::contextLengthExceeded:
            return false;
        case ListMessageStatus::wip:
        case ListMessageStatus::incomplete:
            return true;
        case ListMessageStatus::interrupted:
            // The one status that needs a second look: an interrupted message with `quasiStatus`
            // WIP counts as settled and may be cached, and with another `quasiStatus` it counts as
            // in progress and is parsed afresh on each call.
            return message.quasiStatus != ServerModels::MessageStatus::WIP;
    }
    return false;
}

// The text to parse and, for preprocessed live text, where it ends.
struct ListLiveText {
    std::string text;
    std::optional<VTMarkdownUtils::EndPositionMap> boundary;
};

ListLiveText listLiveText(const AppModels::Message& message, const std::string& content) {
    if (!listIsStreamingStatus(message)) return {content, std::nullopt};
    auto preprocessed = VTMarkdownUtils::preprocessMarkdownText(content);
    // The boundary is built from the output while it is still intact; the next line moves the
    // string away.
    VTMarkdownUtils::EndPositionMap boundary(preprocessed.output);
    return {std::move(preprocessed.output), std::move(boundary)};
}

std::shared_ptr<DocumentContext> listDocumentContext(
    std::optional<VTMarkdownUtils::EndPositionMap> boundary) {
    auto context = DocumentContext::make();
    context->textUpperBoundary = std::move(boundary);
    return context;
}

// The text of a fragment being written (preprocessed and parsed as `listLiveText` and `Document::parsing`
// would), read on by the fragment's live parse: only what the text's unsettled end adds is parsed.
ParsedFragmentMarkdown listStreamedDocument(LiveFragmentParse& liveParse, ParseOptions options,
                                            const std::string& content) {
    // A live parse is tied to its options. One started with other options, such as without
    // `keepMermaidAsCodeBlock`, is replaced and reads the content from its start.
    if (!liveParse || liveParse->options() != options) liveParse.emplace(options);
    auto update = std::make_shared<const VTMarkdownUtils::StreamedMarkdownUpdate>(liveParse->update(content));
    // Braced initialisers run left to right, so the document and the end position are read from
    // `update` before the last member takes the pointer over.
    return {update->document, listDocumentContext(update->sourceEndRelativePositionInOutputUTF8),
            std::move(update)};
}

VTEvent::Properties::EditCancelReason listEditCancelReason(MessageListViewModel::ExitEditingReason reason) {
    using R = MessageListViewModel::ExitEditingReason;
    using C = VTEvent::Properties::EditCancelReason;
    switch (reason) {
        case R::cancelButton:
            return C::cancelButton;
        // Leaving through the overlay and leaving through a message cell are reported as the same
        // reason.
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

void MessageListViewModel::SessionBindings::rebind(const std::shared_ptr<Session>& sessionRef) {
    session_ = sessionRef;
    Combine::Cancellables listeners;
    if (!sessionRef) {
        // Without a session the old subscriptions go, but the holders are not reset: subscribers
        // keep seeing the last conversation's values until another one is bound.
        sessionListeners_ = std::move(listeners);
        return;
    }
    Session& session = *sessionRef;
    // The callbacks capture a bare `this`, so they must not outlive the bindings.
    // `sessionListeners_` is declared after the holders and is therefore destroyed before them.
    listeners.push_back(session.uploading.sink([this](const auto& files) { uploadingFile = files; }));
    listeners.push_back(session.transactionCommitNotifier.sink(
        [this](const std::shared_ptr<AppModels::SessionTransactionModifier>& m) {
            transactionCommitNotifier.send(m);
        }));
    // These two flags come from the shared stream feeds, asked for this session, and not from
    // fields of the session itself.
    const auto& feeds = SessionStreamFeeds::shared();
    listeners.push_back(feeds.canStopPublisher(session).sink([this](bool v) { hasStoppableStream = v; }));
    listeners.push_back(
        feeds.canSendNextMessagePublisher(session).sink([this](bool v) { canSendNextMessage = v; }));
    // An unknown usage is forwarded as 0, so subscribers cannot tell it from a real zero.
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
    // The previous subscriptions are held until this assignment, which swaps the whole set at
    // once.
    sessionListeners_ = std::move(listeners);
}

MessageListViewModel::MessageListViewModel() = default;
MessageListViewModel::~MessageListViewModel() = default;

// The binding keeps only a weak reference, so the caller must keep the session alive; once it is
// gone, `currentSession()` gives null here. Passing null unbinds.
void MessageListViewModel::setCurrentSession(const std::shared_ptr<Session>& session) {
    if (session) sessionBinding.uploadingFile = session->uploading.wrappedValue();
    sessionBinding.rebind(session);
}

std::optional<AppModels::Session::EditingInfo> MessageListViewModel::editingInfo() const {
    const auto session = currentSession();
    if (!session) return std::nullopt;
    // Read from the session itself and not from the forwarded holder, so the answer also fits a
    // `currentSession()` that a derived class overrides.
    return session->editingInfo.wrappedValue();
}

Document MessageListViewModel::cachedDocument(const std::string& text, MessageText::DocumentCache& cache) {
    return MessageText::cachedDocument(text, cache);
}

ParsedFragmentMarkdown MessageListViewModel::responseDocument(const Message& message,
                                                              const Message::ResponseFragment& fragment,
                                                              bool live, LiveFragmentParse& liveParse) {
    if (live && listIsStreamingStatus(message))
        return listStreamedDocument(liveParse, ParseOptions::chatExtensions, fragment.content);
    // A settled text the live parse has read whole, or can read on to, is cached with the live parse's
    // document of it: the answer's tree is not built a second time beside the one on screen.
    const auto adoptLiveParse = [&](const std::string& text) {
        // An entry already in the cache stays. The live parse reads with `chatExtensions`, so its
        // tree may stand in only for a text that the cache would parse the same way.
        if (liveParse && !responseDocumentCache.contains(text) && MessageText::cacheParsesAsChat(text)) {
            if (auto document = liveParse->wholeDocument(text))
                responseDocumentCache.emplace(text, std::move(*document));
        }
        // Dropped whether or not its document was adopted; a later streaming call starts a new
        // one.
        liveParse.reset();
    };
    // Text that is not live is parsed as it stands, without preprocessing or a boundary, whatever
    // the message's status.
    if (!live) {
        adoptLiveParse(fragment.content);
        return {cachedDocument(fragment.content, responseDocumentCache), listDocumentContext(std::nullopt)};
    }
    auto [text, boundary] = listLiveText(message, fragment.content);
    // Streaming statuses have returned above, so what gets here is an interrupted message whose
    // `quasiStatus` is not WIP. Its text may still grow, and caching it would leave an entry for
    // each passing state.
    if (listIsInProgress(message)) {
        liveParse.reset();
        return {Document::parsing(text, std::nullopt, ParseOptions::chatExtensions),
                listDocumentContext(std::move(boundary))};
    }
    // Has to run before the lookup below: an adopted document is then found there, where otherwise
    // the text would be parsed again.
    adoptLiveParse(text);
    return {cachedDocument(text, responseDocumentCache), listDocumentContext(std::move(boundary))};
}

ParsedFragmentMarkdown MessageListViewModel::thinkingDocument(const Message& message,
                                                              const Message::ThinkFragment& fragment,
                                                              LiveFragmentParse& liveParse) {
    constexpr auto options = ParseOptions::chatExtensions | ParseOptions::keepMermaidAsCodeBlock;
    if (listIsStreamingStatus(message)) return listStreamedDocument(liveParse, options, fragment.content);
    // Unlike for an answer, the live parse is dropped without offering its document to the cache.
    liveParse.reset();
    auto [text, boundary] = listLiveText(message, fragment.content);
    // Reasoning without `elapsedSecs` counts as running even when the message is finished, so such
    // a text is parsed anew on each call.
    if (!fragment.elapsedSecs || listIsInProgress(message)) {
        return {Document::parsing(text, std::nullopt, options), listDocumentContext(std::move(boundary))};
    }
    return {cachedDocument(text, thinkingDocumentCache), listDocumentContext(std::move(boundary))};
}

MakeResponseMarkdown MessageListViewModel::responseMarkdownMaker(std::weak_ptr<MessageListViewModel> model) {
    return [model = std::move(model)](const Message& message, const Message::ResponseFragment& fragment,
                                      bool live, LiveFragmentParse& liveParse) {
        // Locking keeps the model alive for the whole call. The call is virtual, so a derived
        // model's `responseDocument` is the one used.
        const auto held = model.lock();
        return held ? held->responseDocument(message, fragment, live, liveParse)
                    : ParsedFragmentMarkdown{Document(), DocumentContext::make()};
    };
}

MakeThinkMarkdown MessageListViewModel::thinkMarkdownMaker(std::weak_ptr<MessageListViewModel> model) {
    return [model = std::move(model)](const Message& message, const Message::ThinkFragment& fragment,
                                      LiveFragmentParse& liveParse) {
        // As in `responseMarkdownMaker`: with the model gone, the result is an empty document and
        // `liveParse` is left untouched.
        const auto held = model.lock();
        return held ? held->thinkingDocument(message, fragment, liveParse)
                    : ParsedFragmentMarkdown{Document(), DocumentContext::make()};
    };
}

// Live parses belong to the callers and are not affected.
void MessageListViewModel::clearDocumentCaches() {
    responseDocumentCache.clear();
    thinkingDocumentCache.clear();
}

void MessageListViewModel::updateMessage(const std::shared_ptr<Message>& message,
                                         AppModels::MessageUpdateType type,
                                         std::optional<double> targetOffset) {
    const auto session = currentSession();
    if (!session || !message) return;
    const auto stored = session->messageStore.find(message->id);
    // Compares the pointer and not just the id: if another object has since been stored under the
    // same id, an update for the old one is dropped.
    if (stored == session->messageStore.end() || stored->second != message) return;
    auto transaction = AppModels::SessionTransactionModifier::make(session);
    transaction->updateMessage(message, type);
    if (targetOffset) transaction->targetOffset = targetOffset;
    transaction->commit();
}

void MessageListViewModel::reloadCurrentPath(std::function<void()> completion) {
    const auto session = currentSession();
    // The completion is not called in this case, so a caller must not rely on it to run.
    if (!session) return;
    auto transaction = AppModels::SessionTransactionModifier::make(session);
    transaction->reloadPath(session->resolveCurrentPath(),
                            AppModels::SessionPathRefreshType::normal(false, true, false));
    transaction->hasModified = true;
    // Set before the commit, since a commit that applied at once would otherwise miss it.
    transaction->_onCompletion = std::move(completion);
    transaction->commit();
}

// Works on the session it is given, which need not be the one on the page.
void MessageListViewModel::commitPathReload(const std::shared_ptr<Session>& session,
                                            AppModels::SessionPathRefreshType refreshType) {
    if (!session) return;
    auto transaction = AppModels::SessionTransactionModifier::make(session);
    transaction->reloadPath(session->resolveCurrentPath(), refreshType);
    transaction->hasModified = true;
    transaction->commit();
}

void MessageListViewModel::startEditing(const std::shared_ptr<Message>& message,
                                        VTEvent::Properties::MessageActionButtonPosition source) {
    const auto session = currentSession();
    if (!session || !message) return;
    bool stored = false;
    // Searches by object and not by key, so the message is found under whatever id it is stored.
    for (const auto& [id, candidate] : session->messageStore) stored = stored || candidate == message;
    if (!stored) return;
    std::optional<AppModels::MessageId> preferParentId;
    // For a message with an id below -1 and no edit target, the parent is looked up on the current
    // path. With path ids 1 (user), 2 (assistant), -5 (user), editing -5 gives `preferParentId` 2.
    if (message->id < -1 && !message->clientStatus.editTargetId) {
        const auto path = session->currentPathMessages();
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            // Walking from the end finds the latest such answer; assistant messages with ids below
            // -1 are passed over. If none is left, `preferParentId` stays empty.
            if ((*it)->role == AppModels::MessageRole::assistant && (*it)->id >= -1) {
                preferParentId = (*it)->id;
                break;
            }
        }
    }
    session->editingInfo = Session::EditingInfo{message, source, preferParentId};
}

void MessageListViewModel::exitEditing(std::shared_ptr<Session> session, ExitEditingReason reason) {
    if (!session) session = currentSession();
    if (!session) return;
    const auto info = session->editingInfo.wrappedValue();
    if (!info) return;
    // `info` was copied out first, because the event below still needs the message and source that
    // this clears.
    session->editingInfo = std::nullopt;
    VTEvent::trackEditInputCancel(VTEvent::currentChatSessionId(),
                                  info->editMessage ? info->editMessage->id : 0, info->editSource,
                                  listEditCancelReason(reason));
}

void MessageListViewModel::pauseStreamOutput() {
    if (const auto session = currentSession()) Sse::pauseStreamOutput(*session);
}

void MessageListViewModel::resumeStreamOutput() {
    if (const auto session = currentSession()) Sse::resumeStreamOutput(*session);
}

std::shared_ptr<Api> MessageListViewModel::signedInApi() const {
    // The account is looked up on every call, so a client kept from an earlier call may belong to
    // a previous account. `isSignedIn()` rests on this result.
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    return context ? context->api : nullptr;
}
