/*
 * Fetches the session list from the server page by page, merges each result into the sessions
 * already held, and passes the rows to the database. The initial load shows the stored rows first
 * and then merges the first page; a refresh also drops held sessions that the first page no longer
 * lists, except those created by this client. Loading more continues from the cursor the last
 * successful fetch left in listInfo_.hasMoreType. The status in listInfo_ is shared too: while it
 * is fetching, a refresh or a load-more returns at once.
 */
#include "src/app/Account/SessionManager.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/network/Api.hpp"
#include "src/network/ToastSink.hpp"
#include "src/storage/SingleUserDatabase.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

using PagingCursor = AppModels::Request::ChatSessionFetchPage::Cursor;

// The row a listed session is stored as: the list's own columns, never the cache columns.
DBModel::Session sessionListRow(const ServerModels::Session& session) {
    DBModel::Session row;
    row.id = session.id;
    // A missing title is stored as empty text and a missing time as 0, so the row no longer tells
    // missing from empty or zero.
    row.title = session.title.value_or("");
    row.pinned = session.pinned;
    row.createdAt = session.inserted_at.value_or(0);
    row.updatedAt = session.updated_at.value_or(0);
    row.seqId = -1;
    return row;
}

std::vector<DBModel::Session> sessionListRows(const std::vector<ServerModels::Session>& sessions) {
    std::vector<DBModel::Session> rows;
    rows.reserve(sessions.size());
    for (const auto& session : sessions) rows.push_back(sessionListRow(session));
    return rows;
}

// Sessions by id in first-seen order; a later object of an id takes the earlier one's place.
class SessionsById {
  public:
    void put(const std::shared_ptr<AppModels::Session>& session) {
        // The size before the push is the slot the session will get, so index_ and sessions_ stay
        // in step. Putting a, b and then a newer a leaves two entries, the newer a still ahead of
        // b.
        const auto [it, inserted] = index_.try_emplace(session->id, sessions_.size());
        if (inserted) {
            sessions_.push_back(session);
        } else {
            sessions_[it->second] = session;
        }
    }
    std::shared_ptr<AppModels::Session> find(const std::string& id) const {
        const auto it = index_.find(id);
        return it == index_.end() ? nullptr : sessions_[it->second];
    }
    // Empties sessions_ but leaves index_ as it was, so this must be the last call on the object:
    // a later find would index into the moved-from list.
    SessionManager::SessionList take() { return std::move(sessions_); }

  private:
    std::unordered_map<std::string, std::size_t> index_;
    SessionManager::SessionList sessions_;
};

}  // namespace

Concurrency::Task<
    std::expected<SessionManager::MergedFetchSessionResult, SessionManager::MergedFetchSessionError>>
SessionManager::fetchFirstPage() {
    using Error = MergedFetchSessionError;
    const auto api = api_;
    MergedFetchSessionResult result;
    AppModels::Request::ChatSessionFetchPage request;
    request.count = listInfo_.pageSize;
    // Ids met on any page so far. Consecutive pages may repeat a session, and the result must hold
    // it once.
    std::unordered_set<std::string> seen;
    // While every session of a page is pinned the next page follows, but only while the cursor moves
    // back and the page brought a session not seen before, and never past the page bound.
    for (int page = 0; page < maxPinnedPages; ++page) {
        auto response = co_await api->chatSessionFetchPage(request);
        // Any of the failures below ends the whole fetch, also on a later page: sessions collected
        // from earlier pages are dropped with the local result.
        if (!response)
            co_return std::unexpected(Error{Error::HttpBizResponseError{std::move(response.error())}});
        if (response->bizCode != 0) {
            auto known = response->knownBizCode();
            if (known) co_return std::unexpected(Error{Error::BizError{*known}});
            co_return std::unexpected(Error{Error::UnknownCodeError{std::move(known.error())}});
        }
        auto decoded = response->decodeBizData();
        if (!decoded)
            co_return std::unexpected(Error{Error::HttpBizResponseError{std::move(decoded.error())}});

        // An empty page leaves this true, but it also leaves smallest unset, which ends the loop
        // below.
        bool everyPinned = true;
        bool addedNew = false;
        // The oldest update time on the page, taken over repeated sessions as well; sessions
        // without a time don't count. Times 50, none and 30 give 30.
        std::optional<double> smallest;
        for (const auto& session : decoded->chat_sessions) {
            if (!session.pinned) everyPinned = false;
            if (session.updated_at)
                smallest = smallest ? std::min(*smallest, *session.updated_at) : *session.updated_at;
            if (!seen.insert(session.id).second) continue;
            addedNew = true;
            result.serverSessions.push_back(session);
            result.appSessions.push_back(AppModels::Session::fromServer(session));
        }
        if (!everyPinned || !smallest || !decoded->has_more) break;
        if (page > 0 && !addedNew) break;
        // The next cursor has to be older than the one just used, or the same page would be asked
        // for again. After a cursor at 80, a page whose oldest time is 80 ends the loop, while one
        // reaching 70 goes on.
        if (request.lteCursor && *smallest >= request.lteCursor->updatedAt) break;
        // The pinned flag can be fixed to true because this line is reached only when the whole
        // page was pinned.
        request.lteCursor = PagingCursor{*smallest, true};
    }
    // The next cursor is the last session in the order collected, with its own pinned flag, and
    // not the smallest time used in the loop. An empty result or a last session without a time
    // ends paging.
    if (!result.serverSessions.empty() && result.serverSessions.back().updated_at) {
        const auto& last = result.serverSessions.back();
        result.hasMoreType = PagingCursor{*last.updated_at, last.pinned};
    } else {
        result.hasMoreType = ListInfo::NoMore{};
    }
    co_return result;
}

Concurrency::Task<void> SessionManager::loadInitialSessions() {
    // The flag is set before the first suspension, so a second call can't slip in between, and it
    // isn't cleared after a failure.
    if (initialLoadStarted_) co_return;
    initialLoadStarted_ = true;
    // Keeps the manager alive while the coroutine is suspended.
    const auto self = shared_from_this();
    // Spawned before the database read and awaited after the stored rows are shown, so neither has
    // to wait for the other to begin.
    auto fetch = Concurrency::spawnOnMainActor([self] { return self->fetchFirstPage(); });

    std::vector<DBModel::Session> rows;
    if (db_) rows = co_await db_->loadSessionList();
    SessionsById stored;
    for (const auto& row : rows) stored.put(AppModels::Session::fromDB(row));
    const auto current = sessionChanger_.currentSession.wrappedValue();
    // Put last so that the open session's own object replaces the one just built from its row; the
    // list and sessionChanger_ then share one object. A current session that is still newSession
    // is left out of the list.
    if (current && current != sessionChanger_.newSession) stored.put(current);
    setSourcedSessionList({sortedByUpdate(stored.take()), SessionListSource::newList()});

    auto fetched = co_await fetch.value();
    if (fetched) {
        listInfo_.hasMoreType = fetched->hasMoreType;
        syncDatabase(std::move(fetched->serverSessions));
        // Merges into the list as it stands after the wait, not into the stored rows read earlier,
        // so changes made meanwhile are kept.
        setSourcedSessionList(
            {mergeSessions(sourcedSessionList_.data, fetched->appSessions), SessionListSource::newList()});
        // Set after a successful fetch whatever the list holds, so this value does not mean that
        // there are no sessions.
        listInfo_.emptyViewStatus = ListInfo::EmptyViewStatus::empty;
    } else {
        listInfo_.hasMoreType = ListInfo::NoMore{};
        listInfo_.emptyViewStatus = ListInfo::EmptyViewStatus::error;
    }
}

Concurrency::Task<void> SessionManager::refreshSessions(bool delayError) {
    if (listInfo_.emptyViewStatus.wrappedValue() == ListInfo::EmptyViewStatus::fetching) co_return;
    const auto self = shared_from_this();
    listInfo_.emptyViewStatus = ListInfo::EmptyViewStatus::fetching;
    const double started = clocks_.mediaTime();

    auto fetched = co_await fetchFirstPage();
    if (fetched) {
        listInfo_.hasMoreType = fetched->hasMoreType;
        // The ids are gathered first because the next call moves serverSessions away.
        std::unordered_set<std::string> fetchedIds;
        for (const auto& session : fetched->serverSessions) fetchedIds.insert(session.id);
        syncDatabase(std::move(fetched->serverSessions));
        SessionList kept;
        // With a, b and a locally created c held, and a and d fetched, a and c are kept and d is
        // added by the merge; b disappears.
        for (const auto& session : sourcedSessionList_.data) {
            if (session->clientStatus.createFromCurrentClient || fetchedIds.contains(session->id))
                kept.push_back(session);
        }
        setSourcedSessionList({mergeSessions(kept, fetched->appSessions), SessionListSource::newList()});
        listInfo_.emptyViewStatus = ListInfo::EmptyViewStatus::empty;
        co_return;
    }
    const bool listWasNonEmpty = !sourcedSessionList_.data.empty();
    const double elapsed = clocks_.mediaTime() - started;
    // A fast failure is held back when delayError is set. Until the timer fires the status stays
    // fetching, so other refreshes and load-more calls are turned away meanwhile.
    if (!delayError || elapsed >= refreshErrorDelay) {
        finishRefreshWithError(listWasNonEmpty);
        co_return;
    }
    // With a delay of 1.0 and a failure after 0.3, the error shows after another 0.7. The clamp
    // keeps the wait within the full delay even if the clock gave a negative elapsed time.
    const double remaining = std::clamp(refreshErrorDelay - elapsed, 0.0, refreshErrorDelay);
    // The timer holds only a weak pointer, so a pending error doesn't keep the manager alive and
    // does nothing once it is gone.
    clocks_.after(remaining, [weak = weak_from_this(), listWasNonEmpty] {
        if (const auto manager = weak.lock()) manager->finishRefreshWithError(listWasNonEmpty);
    });
}

// Ends a failed refresh without touching the held sessions. Dropping the cursor stops load-more
// until a later fetch succeeds; the toast is shown only if the list had sessions when the fetch
// failed.
void SessionManager::finishRefreshWithError(bool listWasNonEmpty) {
    listInfo_.hasMoreType = ListInfo::NoMore{};
    listInfo_.emptyViewStatus = ListInfo::EmptyViewStatus::error;
    if (listWasNonEmpty)
        ToastSink::showText(Foundation::localizedString("sessionListLoadErrorToast"), std::nullopt);
}

Concurrency::Task<void> SessionManager::loadMoreSessions() {
    const auto* cursor = std::get_if<PagingCursor>(&listInfo_.hasMoreType);
    if (!cursor) co_return;
    if (listInfo_.emptyViewStatus.wrappedValue() == ListInfo::EmptyViewStatus::fetching) co_return;
    const auto self = shared_from_this();
    const auto api = api_;
    listInfo_.emptyViewStatus = ListInfo::EmptyViewStatus::fetching;
    AppModels::Request::ChatSessionFetchPage request;
    // Copied before the suspension, because cursor points into listInfo_.hasMoreType, which may
    // change while the request runs.
    request.lteCursor = *cursor;
    request.count = listInfo_.pageSize;

    auto response = co_await api->chatSessionFetchPage(request);
    auto decoded = response
                       ? response->decodeBizData()
                       : std::expected<ServerModels::Response::ChatSessionFetchPage, Http::BizResponseError>(
                             std::unexpected(response.error()));
    if (!decoded) {
        ToastSink::showText(Foundation::localizedString("sessionListLoadErrorToast"), std::nullopt);
        // Unlike a failed refresh, this leaves the cursor in place, so the next call asks for the
        // same page again.
        listInfo_.emptyViewStatus = ListInfo::EmptyViewStatus::error;
        co_return;
    }
    SessionList fetched;
    fetched.reserve(decoded->chat_sessions.size());
    for (const auto& session : decoded->chat_sessions)
        fetched.push_back(AppModels::Session::fromServer(session));
    auto merged = mergeSessions(sourcedSessionList_.data, fetched);
    // A reference into decoded, so the cursor must be taken from it before saveFetchedPage is
    // given the moved sessions.
    const auto& sessions = decoded->chat_sessions;
    if (decoded->has_more && !sessions.empty() && sessions.back().updated_at) {
        listInfo_.hasMoreType = PagingCursor{*sessions.back().updated_at, sessions.back().pinned};
    } else {
        listInfo_.hasMoreType = ListInfo::NoMore{};
    }
    saveFetchedPage(std::move(decoded->chat_sessions));
    setSourcedSessionList({std::move(merged), SessionListSource::newList()});
    listInfo_.emptyViewStatus = ListInfo::EmptyViewStatus::empty;
}

// Updates held objects in place and adds only unknown ids, so pointers to a held session elsewhere
// stay the listed ones. Local a, b with fetched b, c gives a, the old b object with the new b
// merged in, and c, sorted by update. The local objects are changed even if the caller drops the
// result.
SessionManager::SessionList SessionManager::mergeSessions(const SessionList& local,
                                                          const SessionList& fetched) {
    SessionsById byId;
    for (const auto& session : local) byId.put(session);
    for (const auto& session : fetched) {
        if (const auto held = byId.find(session->id)) {
            held->merge(*session);
        } else {
            byId.put(session);
        }
    }
    return sortedByUpdate(byId.take());
}

// Writes a first page through syncSessionList, or does nothing without a database. The rows are
// built before the task is spawned and the caller doesn't wait for the write, so the list can
// change on screen before it is stored.
void SessionManager::syncDatabase(std::vector<ServerModels::Session> sessions) {
    if (!db_) return;
    Concurrency::spawnOnMainActor([db = db_, rows = sessionListRows(sessions)]() -> Concurrency::Task<void> {
        co_await db->syncSessionList(rows);
    });
}

// The counterpart for pages fetched by load-more: it uses saveSessionList, since such a page is
// only a later part of the list.
void SessionManager::saveFetchedPage(std::vector<ServerModels::Session> sessions) {
    if (!db_) return;
    Concurrency::spawnOnMainActor([db = db_, rows = sessionListRows(sessions)]() -> Concurrency::Task<void> {
        co_await db->saveSessionList(rows);
    });
}
