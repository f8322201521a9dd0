/*
 * Loads a conversation's messages, reconciles them with what the session holds, and posts ratings
 * of answers. A load commits the local copy first, then fetches, merges the reply into the message
 * store, picks the displayed branch and commits again. The session's historyState moves from
 * fetching to idle or fetchError, and while it is fetching no second load starts. Tasks keep the
 * account and session they began with, because the page may have moved on by the time a reply
 * arrives. A reply saying that the conversation is gone goes to handleSessionDeleted from both the
 * load and the rating.
 */
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/events/VTEventMessageFlows.hpp"
#include "src/network/Api.hpp"
#include "src/network/BizData.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"
#include "src/storage/SingleUserDatabase.hpp"

namespace {

using HistoryMessageId = AppModels::MessageId;
using HistoryCacheControl = ServerModels::Response::ChatHistoryMessages::CacheControl;

// Codes are interpreted per request: 1 means a missing conversation for both, while 2 is handled
// for feedback only.
constexpr std::int64_t historySessionGoneCode = 1;
constexpr std::int64_t feedbackSessionGoneCode = 1;
constexpr std::int64_t feedbackNothingToDoCode = 2;

// Takes a start time in seconds and gives whole milliseconds, so 1.5 s becomes 1500. A start time
// later than now gives 0 instead of a negative duration.
std::int64_t historyMillisecondsSince(double mediaTime) {
    return static_cast<std::int64_t>(std::max(0.0, Concurrency::currentMediaTime() - mediaTime) * 1000);
}

// True for an answer with a running stream as well as for one whose stream is still in its
// pre-send phase. The merge must not replace such a message.
bool historyIsStreamAnswer(const AppModels::Session& session,
                           const std::shared_ptr<AppModels::Message>& message) {
    return session.runningStream(*message) != nullptr || session.preSendStream(message) != nullptr;
}

// The store's largest id above 0, else the root.
HistoryMessageId historyFallbackTarget(const AppModels::Session::MessageStore& store) {
    HistoryMessageId largest = AppModels::rootMessageId;
    for (const auto& [id, message] : store) largest = std::max(largest, id);
    return largest > 0 ? largest : AppModels::rootMessageId;
}

// The largest id among the message and everything below it.
HistoryMessageId historyLargestDescendant(const AppModels::Session::MessageStore& store,
                                          HistoryMessageId start) {
    const auto children = AppModels::Session::childIdsByParent(store, false);
    HistoryMessageId largest = start;
    std::vector<HistoryMessageId> pending{start};
    // Expands each id once, so parent links that form a loop cannot keep the walk going. With 4
    // above 5 and 8, and 5 above 12, starting at 4 gives 12; a start without children gives
    // itself.
    std::unordered_set<HistoryMessageId> visited;
    while (!pending.empty()) {
        const auto id = pending.back();
        pending.pop_back();
        if (!visited.insert(id).second) continue;
        largest = std::max(largest, id);
        if (const auto it = children.find(id); it != children.end())
            pending.insert(pending.end(), it->second.begin(), it->second.end());
    }
    return largest;
}

}  // namespace

void MessageViewModel::loadHistoryIfNeeded(const std::shared_ptr<Session>& session) {
    if (!session) return;
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    // A fetch waits for a quiet conversation: nothing being sent or streamed, no fetch in
    // progress, a normal session and an account. When one condition fails, the held messages are
    // still committed so that the list shows them.
    const bool mayFetch =
        !session->clientStatus.banHistory && session->chatState.wrappedValue() == Session::ChatState::idle &&
        session->streams->_preSending.wrappedValue().empty() &&
        session->streams->_stream.wrappedValue().empty() && session->type == AppModels::SessionType::normal &&
        session->historyState.wrappedValue() != Session::HistoryState::fetching && account;
    if (!mayFetch) {
        commitPathReload(session, AppModels::SessionPathRefreshType::normal(false, false, true));
        return;
    }
    const auto self = std::static_pointer_cast<MessageViewModel>(shared_from_this());
    Concurrency::spawnOnMainActor([self, session, account]() -> Concurrency::Task<void> {
        auto loading = self->loadHistory(session, account);
        co_await std::move(loading);
    });
}

Concurrency::Task<void> MessageViewModel::loadHistory(std::shared_ptr<Session> session,
                                                      std::shared_ptr<AccountContext> account) {
    // The coroutine frame holds the model strongly, since it is used again after suspension points
    // at which the page could have released it.
    const auto self = std::static_pointer_cast<MessageViewModel>(shared_from_this());
    // The database is read once per session object. The flag is set even when the account has no
    // database, so later loads go straight to the fetch.
    if (!session->clientStatus.didLoadedFromDB) {
        if (account->db) {
            auto reading = session->loadMessagesFromDatabase(account->db);
            co_await std::move(reading);
        }
        session->clientStatus.didLoadedFromDB = true;
    }
    // Shows the local messages before the network replies.
    commitPathReload(session, AppModels::SessionPathRefreshType::normal(false, false, true));

    // This state is what loadHistoryIfNeeded checks to refuse a second load. It covers the network
    // phase and not the database read above.
    session->historyState = Session::HistoryState::fetching;
    const double startTime = Concurrency::currentMediaTime();
    // The error state shows no earlier than its delay after the fetch began, so a quick failure does
    // not flash the retry: the timer starts with the fetch and shows a failure that came before it.
    struct ErrorDelay {
        bool passed = false;
        bool failed = false;
    };
    // Shared because an early failure ends the coroutine while the timer is still pending. A
    // failure at 0.3 s only sets failed and the timer shows the error at 0.8 s; a failure at 2 s
    // finds passed set and shows it at once. After a success failed stays false and the timer
    // changes nothing.
    const auto errorDelay = std::make_shared<ErrorDelay>();
    Concurrency::MainActor::postAfter(
        std::chrono::nanoseconds(static_cast<std::int64_t>(historyErrorDelay * 1e9)),
        [errorDelay, weakSession = std::weak_ptr<Session>(session)] {
            errorDelay->passed = true;
            const auto shown = weakSession.lock();
            if (errorDelay->failed && shown) shown->historyState = Session::HistoryState::fetchError;
        });
    // Counted before the request, so the report tells how much was held when the fetch began, not
    // after the merge.
    std::int64_t heldCount = 0;
    for (const auto& [id, message] : session->messageStore) heldCount += id > 0 ? 1 : 0;

    auto fetching = account->api->chatHistoryMessages(session->id, session->version);
    auto fetched = co_await std::move(fetching);

    // Shared by a failed request and an undecodable body. Its reference captures are valid because
    // it is called only while this coroutine's frame exists.
    const auto fetchFailed = [&] {
        VTEvent::trackFetchHistoryMessages(session->id, "failure", heldCount,
                                           historyMillisecondsSince(startTime), std::nullopt);
        if (errorDelay->passed) {
            session->historyState = Session::HistoryState::fetchError;
            return;
        }
        // The state stays at fetching until the timer fires, so no new load can start in between.
        errorDelay->failed = true;
    };

    if (!fetched) {
        fetchFailed();
        co_return;
    }
    // A missing conversation is an answer, not a failure: the state returns to idle and no retry
    // is offered. This is checked before the body is decoded.
    if (fetched->bizCode == historySessionGoneCode) {
        session->historyState = Session::HistoryState::idle;
        self->handleSessionDeleted(session->id);
        co_return;
    }
    auto history = fetched->decodeBizData();
    if (!history) {
        fetchFailed();
        co_return;
    }
    // The cache control picks the report's label, how the database is written and whether an empty
    // reply is applied. The merge into the session's store is the same for both kinds.
    const bool merging = history->cache_control == HistoryCacheControl::merge;
    VTEvent::trackFetchHistoryMessages(session->id, merging ? "merge" : "replace", heldCount,
                                       historyMillisecondsSince(startTime),
                                       static_cast<std::int64_t>(history->chat_messages.size()));
    // An empty merge reply brings nothing new, so database and session are left as they are. An
    // empty reply of the other kind is still applied.
    if (!merging || !history->chat_messages.empty()) {
        if (const auto database = account->db) {
            // Saved in a task of its own, so the list does not wait for storage. The task owns a
            // copy of the history because it can outlive this frame.
            Concurrency::spawnOnMainActor([database, history = *history]() -> Concurrency::Task<void> {
                auto saving = database->saveSession(history.chat_session, history.chat_messages,
                                                    history.cache_control != HistoryCacheControl::merge);
                co_await std::move(saving);
            });
        }
        // While the user edits or selects messages to share, the page must not jump to the branch
        // the service considers current. Read after the fetch, so a mode entered in the meantime
        // counts.
        const bool keepBranch = self->sessionBinding.editingInfo.wrappedValue().has_value() ||
                                self->sessionBinding.isInShareMode.wrappedValue();
        applyHistory(*history, keepBranch, session);
    }
    session->historyState = Session::HistoryState::idle;

    // Runs after the merge, so that the fetched message states decide which answers are
    // unattached. It looks at the page's current conversation, which need not be the one just
    // loaded.
    self->resumeUnattachedAnswers(Sse::ResumeTrigger::history);
    commitPathReload(session, AppModels::SessionPathRefreshType::reload(false, true));
}

// The order matters: the merge reads the old store before the assignment replaces it, the branch
// is selected in the new store, and the commit comes last so that the list sees the finished
// result. A missing updated_at counts as 0 and therefore does not move a later date back.
void MessageViewModel::applyHistory(const ServerModels::Response::ChatHistoryMessages& history,
                                    bool keepCurrentBranch, const std::shared_ptr<Session>& session) {
    const auto& server = history.chat_session;
    session->pinned = server.pinned;
    session->title = server.title;
    session->version = server.version;
    session->createdAt = Foundation::Date(server.inserted_at.value_or(0));
    // A history older than what the list already showed does not move the conversation back.
    if (const Foundation::Date updated(server.updated_at.value_or(0)); updated > session->updatedAt)
        session->updatedAt = updated;
    session->currentMessageId = server.current_message_id;
    session->messageStore = mergeHistoryMessages(history.chat_messages, *session);
    selectCurrentBranch(server.current_message_id, keepCurrentBranch, *session);
    commitPathReload(session, AppModels::SessionPathRefreshType::normal(false, false, false));
}

// Builds a new store without changing the session's map. An id held only locally keeps its object,
// an id known to both takes the returned message with the local state carried over, and an id only
// in the reply is added under its parent.
AppModels::Session::MessageStore MessageViewModel::mergeHistoryMessages(
    const std::vector<ServerModels::Message>& messages, const Session& session) {
    const auto grouped = Session::childIdsByParent(messages, true);
    const auto childrenOf = [&](HistoryMessageId id) {
        const auto it = grouped.find(id);
        return it == grouped.end() ? std::vector<HistoryMessageId>{} : it->second;
    };
    std::unordered_map<HistoryMessageId, std::shared_ptr<Message>> returned;
    for (const auto& message : messages)
        returned[message.message_id] =
            Message::fromServer(message, AppModels::MessageChild(childrenOf(message.message_id)));

    Session::MessageStore store;
    // This root stands when the session holds none; otherwise the loop below overwrites the entry.
    store[AppModels::rootMessageId] =
        Message::makeVirtualRoot(AppModels::MessageChild(childrenOf(AppModels::rootMessageId)));
    for (const auto& [id, held] : session.messageStore) {
        const auto fresh = returned.find(id);
        // A streaming answer keeps its object even when the reply contains it. With a fresh copy
        // in the store, the stream would go on with a message the list no longer shows.
        if (fresh == returned.end() || historyIsStreamAnswer(session, held)) {
            store[id] = held;
            continue;
        }
        auto message = fresh->second;
        // The returned message is built from service data alone, so the local status and pile-up
        // ids would be lost if they were not copied.
        message->clientStatus = held->clientStatus;
        message->child.pileUpIds = held->child.pileUpIds;
        const auto returnedChildren = childrenOf(id);
        // Starts from the held branches and merges the returned ones in, so a branch known only
        // locally stays reachable.
        message->child.branchIds = held->child.branchIds;
        message->child.mergeBranchIds(returnedChildren);
        // Provisionally selects the newest returned child: children 5 and 8 give 8, and none gives
        // no selection. selectCurrentBranch then corrects the choice along the path to its target.
        message->child._current =
            returnedChildren.empty()
                ? std::nullopt
                : std::optional(*std::max_element(returnedChildren.begin(), returnedChildren.end()));
        store[id] = message;
    }
    // A second pass, so that a new message is attached to the object that finally represents its
    // held parent.
    for (const auto& [id, message] : returned) {
        if (session.messageStore.contains(id)) continue;
        store[id] = message;
        // A parent that is itself new may not be in the store yet, depending on iteration order.
        // Nothing is lost then, as it was created with its full list of returned children. The
        // inequality keeps a message that names itself as parent from becoming its own branch.
        if (const auto parent = store.find(message->parentId);
            parent != store.end() && parent->second != message)
            parent->second->child.insertBranchId(id);
    }
    return store;
}

// Chooses a target message, then climbs to the root and makes every parent on the way point at the
// child it came from. With root above 1, 1 above 2 and 5, and 5 above 6, target 6 selects 6 in 5,
// 5 in 1 and 1 in the root. Parents off this path keep their selection.
void MessageViewModel::selectCurrentBranch(std::optional<HistoryMessageId> messageId, bool keepCurrentBranch,
                                           Session& session) {
    auto& store = session.messageStore;
    HistoryMessageId target = historyFallbackTarget(store);
    if (keepCurrentBranch) {
        // Continues from the last displayed message to the largest id below it, so new replies
        // appear without leaving the branch. If the path ends at 6 and 7 and 8 arrived beneath it,
        // the target is 8. An empty path leaves the fallback.
        if (!session.currentPath.empty())
            target = historyLargestDescendant(store, session.currentPath.back());
    } else if (messageId) {
        target = *messageId;
    }
    // The climb writes the selection into the parent, so without a root the topmost message would
    // have nowhere to record it.
    if (!store.contains(AppModels::rootMessageId)) {
        const auto children = Session::childIdsByParent(store, true);
        const auto it = children.find(AppModels::rootMessageId);
        store[AppModels::rootMessageId] = Message::makeVirtualRoot(
            AppModels::MessageChild(it == children.end() ? std::vector<HistoryMessageId>{} : it->second));
    }
    std::unordered_set<HistoryMessageId> visited;
    // A target that is not in the store skips the loop and leaves the selections as they were.
    for (auto node = store.find(target); node != store.end() && node->first != AppModels::rootMessageId;) {
        // Ends the climb if the parent links form a loop.
        if (!visited.insert(node->first).second) break;
        const auto parent = store.find(node->second->parentId);
        if (parent == store.end()) break;
        auto& child = parent->second->child;
        // A child its parent does not list as a branch clears the selection, so _current does not
        // name an id outside branchIds.
        const bool isBranch =
            std::find(child.branchIds.begin(), child.branchIds.end(), node->first) != child.branchIds.end();
        child._current = isBranch ? std::optional(node->first) : std::nullopt;
        node = parent;
    }
}

// All three rating actions end here. The account and session are fixed at the call, and without
// one of them, or without a message, nothing is sent.
void MessageViewModel::postFeedback(const std::shared_ptr<Message>& message,
                                    ServerModels::Message::Feedback::Type type,
                                    std::optional<AppModels::Request::Feedback::Tag> tag,
                                    std::optional<std::string> description) {
    const auto account = AccountManager::shared().accountContext().wrappedValue();
    const auto session = currentSession();
    if (!account || !session || !message) return;
    AppModels::Request::Feedback request;
    // The conversation of the rated message, even when the page has moved on before the task runs.
    request.chat_session_id = session->id;
    request.message_id = message->id;
    request.feedback_type = type;
    request.feedback_tag = tag;
    request.description = std::move(description);
    // The model is needed only to report a missing conversation, so it is held weakly. Session and
    // message are held strongly, and a successful rating is recorded even after the page is gone.
    const auto weak =
        std::weak_ptr<MessageViewModel>(std::static_pointer_cast<MessageViewModel>(shared_from_this()));
    Concurrency::spawnOnMainActor(
        [weak, account, session, message, request, type]() -> Concurrency::Task<void> {
            auto sending = account->api->messageFeedback(request);
            auto sent = co_await std::move(sending);
            // The message is not touched before the service accepts, so a failure needs no
            // rollback.
            if (!sent) {
                sent.error().showDefaultToast(false);
                co_return;
            }
            using T = ServerModels::Message::Feedback::Type;
            switch (sent->bizCode) {
                case 0: {
                    // Clearing a rating takes the same route: type none stores no feedback, and
                    // the check below spares the user a success toast for it.
                    message->feedback = type == T::GOOD  ? std::optional(AppModels::Message::Feedback::good)
                                        : type == T::BAD ? std::optional(AppModels::Message::Feedback::bad)
                                                         : std::nullopt;
                    if (type != T::none)
                        Toast::shared().show(Foundation::localizedString("messageFeedbackSuccessfullyToast"));
                    // Changing the field alone does not tell the list; the transaction carries the
                    // update to it.
                    auto transaction = AppModels::SessionTransactionModifier::make(session);
                    transaction->updateMessage(message, {AppModels::MessageUpdateType::feedback});
                    transaction->commit();
                    break;
                }
                case feedbackSessionGoneCode:
                    if (const auto self = weak.lock()) self->handleSessionDeleted(session->id);
                    break;
                // Ends quietly, leaving the message's local rating unchanged.
                case feedbackNothingToDoCode:
                    break;
                default:
                    UnexpectedBizCodeToast::showExistingBizCodeDefaultToast(sent->bizCode, sent->traceId);
                    break;
            }
        });
}

void MessageViewModel::sendPositiveFeedback(const std::shared_ptr<Message>& message) {
    postFeedback(message, ServerModels::Message::Feedback::Type::GOOD, std::nullopt, std::nullopt);
}

void MessageViewModel::sendNegativeFeedback(const std::shared_ptr<Message>& message,
                                            std::optional<AppModels::Request::Feedback::Tag> tag,
                                            const std::string& description) {
    // The sheet's own words go with the tag; an empty comment sends none.
    postFeedback(message, ServerModels::Message::Feedback::Type::BAD, tag,
                 description.empty() ? std::nullopt : std::optional(description));
}

void MessageViewModel::clearFeedback(const std::shared_ptr<Message>& message) {
    postFeedback(message, ServerModels::Message::Feedback::Type::none, std::nullopt, std::nullopt);
}

// The page is held weakly, so a tap handled after it has closed does nothing.
void MessageViewModel::presentTextSelection(const std::shared_ptr<Message>& message) {
    const auto controller = vc.lock();
    if (!controller || !message) return;
    controller->presentTextSelection(message);
}
