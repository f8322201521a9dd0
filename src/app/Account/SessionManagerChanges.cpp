/*
 * Carries out deletions, renames and forks against the service, then brings the list and the
 * stored copy into line with the answer. A reply is checked in layers: first whether the request
 * failed, then its bizCode, and only then is any data decoded. Methods that use the manager after
 * a wait hold a shared pointer to it, so it outlives the suspension. Database writes whose result
 * nobody needs run in separate tasks that own what they use.
 */
#include "src/app/Account/SessionManager.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Try.hpp"
#include "src/Markdown/CharacterCount.hpp"
#include "src/events/VTEventSessions.hpp"
#include "src/network/Api.hpp"
#include "src/network/ToastSink.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"
#include "src/storage/SingleUserDatabase.hpp"

#include <algorithm>

namespace {

void showSessionToast(const char* key) {
    ToastSink::showText(Foundation::localizedString(key), std::nullopt);
}

// The first `limit` user-perceived characters of the text.
std::string firstCharacters(const std::string& text, std::size_t limit) {
    // A byte offset that advances by whole characters, so the cut never splits one. With limit 2,
    // the UTF-8 text "añb" ends at byte 3, after the two-byte ñ. A shorter text comes back whole.
    std::size_t end = 0;
    for (std::size_t count = 0; count < limit && end < text.size(); ++count) {
        end = CharacterCount::nextBoundary(text, end);
    }
    return text.substr(0, end);
}

}  // namespace

void SessionManager::removeSession(const std::string& id) {
    auto list = sourcedSessionList_.data;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& session) { return session->id == id; });
    if (it == list.end()) return;
    // This extra owner keeps the session alive after the list has dropped it, so its streams can
    // still be stopped.
    const auto removed = *it;
    list.erase(it);
    const auto current = sessionChanger_.currentSession.wrappedValue();
    // Must precede the list change. Otherwise the pipeline would find the current conversation
    // missing and switch with currentSessionMissing, which also resets the search toggle.
    if (current && current->id == id) switchToNewSession(false, NewSessionTrigger::sessionDeleted);
    setSourcedSessionList({std::move(list), SessionListSource::newList()});
    stopStreams(*removed);
    if (!db_) return;
    // Captures the database and a copy of the id instead of the manager, so the deletion can
    // finish after the manager is gone.
    Concurrency::spawnOnMainActor(
        [db = db_, id]() -> Concurrency::Task<void> { (void)co_await db->deleteSession(id); });
}

Concurrency::Task<void> SessionManager::deleteLocalSession(std::string id) {
    const auto self = shared_from_this();
    // Unlike removeSession, this waits for the database before touching the list. The result is
    // ignored, so the entry leaves the list even if the stored rows could not be deleted.
    if (db_) (void)co_await db_->deleteSession(id);
    SessionList kept;
    SessionList removed;
    // The list is read only after the wait, so changes made in the meantime are kept. If the id
    // belongs to the open conversation, the pipeline's own check moves the chat page on.
    for (const auto& session : sourcedSessionList_.data)
        (session->id == id ? removed : kept).push_back(session);
    for (const auto& session : removed) stopStreams(*session);
    setSourcedSessionList({std::move(kept), SessionListSource::newList()});
}

Concurrency::Task<bool> SessionManager::requestDeleteSession(std::string id) {
    // After the wait only locals are used, so this coroutine needs no hold on the manager.
    // Failures are reported here, and callers just stop on false.
    const auto api = api_;
    auto response = co_await api->chatSessionDelete(id);
    if (!response) {
        response.error().showDefaultToast(false);
        co_return false;
    }
    if (response->bizCode == 0) co_return true;
    UnexpectedBizCodeToast::showCodeToast(*response);
    co_return false;
}

Concurrency::Task<void> SessionManager::deleteSession(std::string id) {
    const auto self = shared_from_this();
    const bool deleted = co_await requestDeleteSession(id);
    // On refusal or failure both the list and the stored copy stay as they were.
    if (!deleted) co_return;
    showSessionToast("sessionDeleteSuccessfullyToast");
    removeSession(id);
}

Concurrency::Task<void> SessionManager::deleteAllSessions() {
    const auto self = shared_from_this();
    const auto api = api_;
    // The stored copy goes first, in one transaction: a database that cannot delete stops here, before
    // the service is asked. A refused request then leaves an empty store under the list still shown,
    // which the next fetch fills again.
    if (db_) {
        const auto deleted = co_await db_->deleteAllSessions();
        if (!deleted) {
            VTEvent::trackDatabaseCommonError(deleted.error().description());
            showSessionToast("commonDatabaseErrorToast");
            co_return;
        }
    }
    const auto response = co_await api->chatSessionDeleteAll();
    if (!response) {
        response.error().showDefaultToast(false);
        co_return;
    }
    // The open conversation is gone with the others, also one made on this device that the list
    // check would keep: the chat page moves to the new chat, where the next prompt is not lost.
    if (const auto current = sessionChanger_.currentSession.wrappedValue();
        current && current != sessionChanger_.newSession && current->type != AppModels::SessionType::sharePreview)
        switchToNewSession(false, NewSessionTrigger::sessionDeleted);
    // An empty list has no pinned sessions, so the pipeline also clears the pinned collapse.
    setSourcedSessionList({SessionList{}, SessionListSource::newList()});
    showSessionToast("profileDeleteAllChatOkToast");
}

Concurrency::Task<std::optional<std::pair<double, std::string>>> SessionManager::renameSession(
    std::string id, std::string title) {
    const auto self = shared_from_this();
    const auto api = api_;
    // A title of 1,030 characters is sent as its first 1,024; shorter ones go unchanged.
    const auto cut = firstCharacters(title, maxTitleLength);
    auto response = co_await api->chatSessionUpdateTitle(id, cut);
    if (!response) {
        response.error().showDefaultToast(false);
        co_return std::nullopt;
    }
    // Code 1 also takes the conversation out of the list and the store. Any other nonzero code
    // leaves it in place and only shows the toast.
    if (response->bizCode == 1) {
        removeSession(id);
        UnexpectedBizCodeToast::showCodeToast(*response);
        co_return std::nullopt;
    }
    if (response->bizCode != 0) {
        UnexpectedBizCodeToast::showCodeToast(*response);
        co_return std::nullopt;
    }
    auto decoded = response->decodeBizData();
    if (!decoded) {
        decoded.error().showDefaultToast(false);
        co_return std::nullopt;
    }
    // Both values are needed; a reply lacking either yields null with no toast and no database
    // write.
    if (!decoded->chat_session_updated_at || !decoded->title) co_return std::nullopt;
    const double updatedAt = *decoded->chat_session_updated_at;
    std::string stored = *decoded->title;
    if (db_) {
        // The task copies the title here, before the return below moves it away. What gets stored
        // is the title the service returned, not the one sent.
        Concurrency::spawnOnMainActor([db = db_, id, stored, updatedAt]() -> Concurrency::Task<void> {
            (void)co_await db->updateSessionTitle(id, stored, updatedAt);
        });
    }
    // The session object in the list is not changed here; the caller receives the values to apply.
    co_return std::make_pair(updatedAt, std::move(stored));
}

Concurrency::Task<std::shared_ptr<AppModels::Session>> SessionManager::forkSharedSession(
    std::shared_ptr<AppModels::Session> session) {
    if (!session || session->type != AppModels::SessionType::sharePreview) co_return nullptr;
    const auto self = shared_from_this();
    const auto api = api_;
    auto response = co_await api->shareFork(session->shareId);
    if (!response) co_return nullptr;
    if (response->bizCode != 0) {
        UnexpectedBizCodeToast::showCodeToast(*response);
        // Codes 1 to 3 also leave the preview for the new chat. With other nonzero codes the
        // preview stays open.
        if (response->bizCode >= 1 && response->bizCode <= 3)
            switchToNewSession(false, NewSessionTrigger::forkFailed);
        co_return nullptr;
    }
    auto fork = response->decodeBizData();
    if (!fork) co_return nullptr;

    // The history is requested under the id of the new copy, not under the share id.
    auto historyResponse = co_await api->chatHistoryMessages(fork->chat_session_id, std::nullopt);
    if (!historyResponse) co_return nullptr;
    auto history = historyResponse->decodeBizData();
    if (!history) co_return nullptr;

    if (db_) {
        // The history is copied into the task, so the conversation can open without waiting for
        // the save.
        Concurrency::spawnOnMainActor([db = db_, history = *history]() -> Concurrency::Task<void> {
            co_await db->saveSession(history.chat_session, history.chat_messages, true);
        });
    }
    auto forked = AppModels::Session::fromServerHistory(*history);
    // Flag and version are set before the insertion, which publishes the session and makes it
    // current.
    forked->clientStatus.didLoadedFromDB = true;
    forked->version = history->chat_session.version;
    insertSession(forked, true);
    co_return forked;
}
