/*
 * Takes one session out of the published list, replaces it if it was current, stops its streams,
 * then deletes it from the database in a separate task.
 */
#include "src/Pages/Session/SessionList/SessionManager.hpp"

#include "platform/concurrency/Task.hpp"
#include "src/storage/SingleUserDatabase.hpp"

#include <algorithm>

void SessionManager::removeSession(const std::string& id) {
    auto list = sourcedSessionList_.data;
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& session) { return session->id == id; });
    if (found == list.end()) return;
    // Copied out before erase invalidates the iterator, because the streams are cancelled only
    // after the new list is published.
    const auto removed = *found;
    list.erase(found);
    const auto current = sessionChanger_.currentSession.wrappedValue();
    if (current && current->id == id) switchToNewSession(false, NewSessionTrigger::sessionDeleted);
    setSourcedSessionList({std::move(list), SessionListSource::newList()});
    removed->cancelAllStreams();
    if (!db_) return;
    Concurrency::spawnOnMainActor([db = db_, id]() -> Concurrency::Task<void> {
        auto deleting = db->deleteSession(id);
        (void)co_await std::move(deleting);
    });
}
