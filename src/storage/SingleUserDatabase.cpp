/*
 * Carries out the cached-conversation operations in two layers. A public operation moves its
 * arguments into a closure, which onActor runs on the actor's executor; the closure calls a *Now
 * method or uses the tables directly, then logs a failure or hands it back. The closures share
 * db_, sessionListTable_ and the handles in messageTables_, which after construction are touched
 * only there and so need no lock. A session's stored messages count only while its row carries the
 * current schemaVersion: saveSessionNow writes it, a list save clears it and loadSessionNow tests
 * it.
 */
#include "src/storage/SingleUserDatabase.hpp"

#include <algorithm>
#include <unordered_set>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/storage/SqlIdentifier.hpp"
#include "src/storage/StoredRows.hpp"

using Storage::Condition;
using Storage::Value;

namespace {

// The id column alone: enough to tell kept sessions from vanished ones, also for a stored row whose
// other columns no longer decode.
struct SessionId {
    std::string id;
    static const Storage::TableDeclaration& declaration() {
        static const Storage::TableDeclaration declared({{"id", Storage::ColumnType::text}}, "id");
        return declared;
    }
    void write(Storage::RowWriter& writer) const { writer.add(id); }
    static std::expected<SessionId, Storage::DatabaseError> read(Storage::RowReader& reader) {
        SessionId row{reader.text()};
        return reader.finish(std::move(row));
    }
};

}  // namespace

// The object must be owned by a shared pointer, because onActor calls shared_from_this, which
// throws otherwise. The constructor runs here, so the file is opened on the calling thread, before
// an operation can be queued.
std::shared_ptr<SingleUserDatabase> SingleUserDatabase::make(std::string_view userId,
                                                             const std::filesystem::path& folder) {
    return std::make_shared<SingleUserDatabase>(Token{}, userId, folder);
}

// The names given to columnNames are the ones left out. Both lists omit the cache columns: an
// insert then leaves them empty, while an update keeps what is stored. The update list omits id as
// well, since the row is found by it.
SingleUserDatabase::SingleUserDatabase(Token, std::string_view userId, const std::filesystem::path& folder)
    : Actor("SingleUserDatabase"),
      sessionColsForOpenSiderInsert_(DBRow<DBModel::Session>::declaration().columnNames(
          {"cacheVersion", "currentMessageId", "schemaVersion"})),
      sessionColsForOpenSiderUpdate_(DBRow<DBModel::Session>::declaration().columnNames(
          {"id", "cacheVersion", "currentMessageId", "schemaVersion"})),
      schemeVersionCondition_(Condition::equal("schemaVersion", messageSchemaVersion)) {
    file_ = LocalFiles::userFile(folder, userId, ".db");
    if (!file_) {
        Foundation::print("SingleUserDatabase: no database for a user id that cannot name a file");
        return;
    }
    std::error_code ec;
    // The overload with an error code does not throw, so construction goes on to the open, whose
    // own failure is logged.
    std::filesystem::create_directories(folder, ec);
    auto opened = Storage::Database::openHealing(*file_);
    if (!opened) {
        printError("open", opened.error());
        return;
    }
    db_ = std::move(*opened);
    auto table = db_->table<DBRow<DBModel::Session>>(sessionListTableName);
    (void)table.createIfNotExists();
    // Set only here, after db_, so a method that finds sessionListTable_ set may use db_ without
    // testing it. Every early return above leaves both empty, which the operations report as
    // notOpen.
    sessionListTable_ = std::move(table);
}

std::string SingleUserDatabase::messageTableName(std::string_view sessionId) {
    // SQLite compares table names without regard to ASCII case, so "Ab" and "aB" would share one
    // table. An id that has an upper-case letter (or begins with the marker "~") is written as "~"
    // and the hex of its bytes: no name then holds an upper-case letter, and encoded names cannot
    // meet plain ones.
    const bool plain =
        !sessionId.starts_with('~') &&
        std::none_of(sessionId.begin(), sessionId.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // The backquotes are part of the name: "ab" gives `session_ab`.
    if (plain) return "`session_" + std::string(sessionId) + "`";
    static constexpr char hex[] = "0123456789abcdef";
    std::string name = "`session_~";
    // "Ab" has the bytes 41 and 62 and becomes `session_~4162`, while "aB" becomes
    // `session_~6142`. An id "~x" becomes `session_~7e78`, so it cannot pass for an encoded one.
    for (const char c : sessionId) {
        // Where char is signed, a byte from 0x80 up is negative and would index before the start
        // of hex; as unsigned, 0xC3 gives "c" and then "3".
        const auto byte = static_cast<unsigned char>(c);
        name += hex[byte >> 4];
        name += hex[byte & 0xF];
    }
    return name + "`";
}

// Takes the work by value, so that the closure and the rows or ids it owns live in the coroutine
// until the actor gets to them. A reference would dangle once the calling operation had returned
// its task.
template <class Fn>
auto SingleUserDatabase::onActor(Fn work) -> Concurrency::Task<decltype(work())> {
    // The caller's shared pointer keeps the database alive while the task waits for the actor.
    const auto self = shared_from_this();
    co_await Concurrency::resumeOn(executor());
    // The work is a plain call with no suspension inside, so on the serial executor one operation
    // ends before the next begins, and a transaction is never interleaved with another operation.
    co_return work();
}

// --- operations on the actor ---------------------------------------------------------------------

Concurrency::Task<void> SingleUserDatabase::syncSessionList(std::vector<DBModel::Session> rows) {
    // The closure owns the rows, since the caller's argument is gone by the time it runs. The raw
    // this is enough because onActor holds a shared pointer for as long as the closure is in use.
    auto work = [this, rows = std::move(rows)] {
        if (auto done = syncNow(rows); !done) printError("syncSessionList", done.error());
    };
    return isolated(onActor(std::move(work)));
}

Concurrency::Task<void> SingleUserDatabase::saveSessionList(std::vector<DBModel::Session> rows) {
    auto work = [this, rows = std::move(rows)] {
        if (auto done = saveSessionListNow(rows); !done) printError("saveSessionList", done.error());
    };
    return isolated(onActor(std::move(work)));
}

Concurrency::Task<void> SingleUserDatabase::saveSession(ServerModels::Session session,
                                                        std::vector<ServerModels::Message> messages,
                                                        bool replacing) {
    auto work = [this, session = std::move(session), messages = std::move(messages), replacing] {
        if (auto done = saveSessionNow(session, messages, replacing); !done) {
            printError("saveSession", done.error());
        }
    };
    return isolated(onActor(std::move(work)));
}

Concurrency::Task<std::vector<DBModel::Session>> SingleUserDatabase::loadSessionList() {
    auto work = [this]() -> std::vector<DBModel::Session> {
        // Tests db_ because it reads through the database rather than the table handle; the
        // constructor sets both or neither.
        if (!db_) {
            printError("loadSessionList", notOpen().error());
            return {};
        }
        auto rows = selectReadableRows<DBModel::Session>(*db_, sessionListTableName);
        if (!rows) {
            printError("loadSessionList", rows.error());
            return {};
        }
        return std::move(*rows);
    };
    return isolated(onActor(std::move(work)));
}

Concurrency::Task<SingleUserDatabase::LoadedSession> SingleUserDatabase::loadSession(std::string id) {
    auto work = [this, id = std::move(id)]() -> LoadedSession {
        auto loaded = loadSessionNow(id);
        if (!loaded) {
            printError("loadSession", loaded.error());
            // A failure looks to the caller like a session that is not cached: both give an empty
            // LoadedSession, and only the log tells them apart.
            return {};
        }
        return std::move(*loaded);
    };
    return isolated(onActor(std::move(work)));
}

Concurrency::Task<SingleUserDatabase::Result> SingleUserDatabase::updateSessionTitle(std::string id,
                                                                                     std::string title,
                                                                                     double updatedAt) {
    auto work = [this, id = std::move(id), title = std::move(title), updatedAt]() -> Result {
        if (!sessionListTable_) return notOpen();
        // Columns and values are matched by position, so the two lists must keep the same order.
        static const std::vector<std::string> columns{"updatedAt", "title"};
        const std::vector<Value> values{updatedAt, title};
        VT_TRY(sessionListTable_->update(columns, values, Condition::equal("id", id)));
        return {};
    };
    return isolated(onActor(std::move(work)));
}

Concurrency::Task<SingleUserDatabase::Result> SingleUserDatabase::updateSessionPinned(std::string id,
                                                                                      bool pinned,
                                                                                      double updatedAt) {
    auto work = [this, id = std::move(id), pinned, updatedAt]() -> Result {
        if (!sessionListTable_) return notOpen();
        // The order differs from updateSessionTitle: pinned comes first here, and the values below
        // follow it.
        static const std::vector<std::string> columns{"pinned", "updatedAt"};
        const std::vector<Value> values{pinned, updatedAt};
        VT_TRY(sessionListTable_->update(columns, values, Condition::equal("id", id)));
        return {};
    };
    return isolated(onActor(std::move(work)));
}

Concurrency::Task<SingleUserDatabase::Result> SingleUserDatabase::deleteSession(std::string id) {
    auto work = [this, id = std::move(id)] { return deleteSessionNow(id); };
    return isolated(onActor(std::move(work)));
}

Concurrency::Task<SingleUserDatabase::Result> SingleUserDatabase::deleteAllSessions() {
    auto work = [this] { return deleteAllSessionsNow(); };
    return isolated(onActor(std::move(work)));
}

// --- the work itself, on the actor ----------------------------------------------------------------

SingleUserDatabase::MessageTable SingleUserDatabase::messageTable(const std::string& sessionId) {
    // A known handle is returned as it is, so the create statement runs once per session until
    // dropMessageTable or a failed save removes the entry. Needs an open db_, which the callers
    // check through sessionListTable_.
    if (const auto found = messageTables_.find(sessionId); found != messageTables_.end())
        return found->second;
    auto table = db_->table<DBRow<DBModel::Message>>(messageTableName(sessionId));
    (void)table.createIfNotExists();
    messageTables_.emplace(sessionId, table);
    return table;
}

SingleUserDatabase::Result SingleUserDatabase::dropMessageTable(const std::string& sessionId) {
    // The handle goes first, whatever the drop does: a kept one would let messageTable skip the
    // create and hand out a table that no longer exists. If a transaction around this rolls back,
    // the next messageTable call simply makes a new handle for the restored table.
    messageTables_.erase(sessionId);
    const auto name = messageTableName(sessionId);
    // A stored id holding NUL (a damaged row) names no table that could have been made, so there is
    // nothing to drop; failing here would keep its row, and every write that removes it, forever.
    if (!Storage::quoteIdentifier(name)) return {};
    return db_->dropTable(name);
}

std::expected<std::vector<std::string>, SingleUserDatabase::Error> SingleUserDatabase::storedIds() {
    // Reads through SessionId instead of the full session row, so that a row with an undecodable
    // column still counts as stored and can be kept or removed.
    auto rows = VT_TRY(db_->table<SessionId>(sessionListTableName).select());
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    for (auto& row : rows) ids.push_back(std::move(row.id));
    return ids;
}

// Sorts the ids into three groups. With a and b stored and rows b and c, incoming starts as {b,
// c}: a is not in it and has vanished, b is taken out and kept, and c remains as new. An error
// returned from the closure rolls back all three steps.
SingleUserDatabase::Result SingleUserDatabase::syncNow(const std::vector<DBModel::Session>& rows) {
    if (!sessionListTable_) return notOpen();
    return db_->transaction([&]() -> Result {
        std::unordered_set<std::string> incoming;
        for (const auto& row : rows) incoming.insert(row.id);
        // A failed read counts as an empty table.
        const auto stored = storedIds();
        std::unordered_set<std::string> kept;
        std::vector<std::string> vanished;
        if (stored) {
            for (const auto& id : *stored) {
                // Erasing tests and consumes the id in one step; what is left in incoming after
                // the loop are the ids without a stored row.
                if (incoming.erase(id) > 0) {
                    kept.insert(id);
                } else {
                    vanished.push_back(id);
                }
            }
        }
        if (!vanished.empty()) {
            std::vector<Value> ids;
            for (const auto& id : vanished) {
                // A failed drop ends the transaction, so a session never loses its row while its
                // message table stays behind.
                if (auto dropped = dropMessageTable(id); !dropped) return dropped;
                ids.emplace_back(id);
            }
            VT_TRY(sessionListTable_->remove(Condition::in("id", std::move(ids))));
        }
        for (const auto& row : rows) {
            if (!kept.contains(row.id)) continue;
            // Updating rather than replacing is what keeps the cache columns, and with them the
            // stored messages, usable by loadSessionNow.
            VT_TRY(sessionListTable_->update(sessionColsForOpenSiderUpdate_, DBRow<DBModel::Session>{row},
                                             Condition::equal("id", row.id), 1));
        }
        std::vector<DBRow<DBModel::Session>> fresh;
        for (const auto& row : rows) {
            if (incoming.contains(row.id)) fresh.push_back({row});
        }
        // After a failed read every row lands here, and a stored one is replaced whole: its cache columns
        // empty, its messages are fetched again before they are shown from the store.
        if (!fresh.empty()) return sessionListTable_->insertOrReplace(fresh, sessionColsForOpenSiderInsert_);
        return {};
    });
}

// Only adds or replaces: stored sessions missing from the rows stay, because a page is not the
// whole list. Removing vanished ones is left to syncNow.
SingleUserDatabase::Result SingleUserDatabase::saveSessionListNow(const std::vector<DBModel::Session>& rows) {
    if (!sessionListTable_) return notOpen();
    std::vector<DBRow<DBModel::Session>> written;
    written.reserve(rows.size());
    for (const auto& row : rows) written.push_back({row});
    // A listed session is replaced whole: the cache columns go, so the session's stored messages are
    // used again only after its next history save.
    return sessionListTable_->insertOrReplace(written, sessionColsForOpenSiderInsert_);
}

SingleUserDatabase::Result SingleUserDatabase::saveSessionNow(
    const ServerModels::Session& session, const std::vector<ServerModels::Message>& messages,
    bool replacing) {
    if (!sessionListTable_) return notOpen();
    const DBRow<DBModel::Session> sessionRow{StoredRows::sessionRow(session)};
    // Converting the wire records and writing their JSON columns is most of the work: it runs
    // before the transaction, so that the write lock is held only for the statements.
    std::vector<DBColumns<DBModel::Message>> messageRows(messages.size());
    // Each message keeps its index, and the finished column values are all the transaction needs.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        messageRows[i].values = StoredRows::messageRow(messages[i]).columnValues();
    }

    // Must be read before the transaction, because messageTable adds the handle inside it. A
    // handle cached earlier belongs to a table that the rollback leaves in place, so it may stay.
    const bool wasCached = messageTables_.contains(session.id);
    auto saved = db_->transaction([&]() -> Result {
        // Writes all columns, including the schemaVersion that makes the session loadable. Sharing
        // a transaction with the messages means the row never vouches for messages that were not
        // written.
        if (auto written = sessionListTable_->insertOrReplace(sessionRow); !written) return written;
        auto table = messageTable(session.id);
        if (replacing) {
            // Without a condition this empties the message table. When merging it is skipped: with
            // 1 and 2 stored, saving 2 and 3 leaves 1, replaces 2 and adds 3.
            VT_TRY(table.remove());
        }
        // Addresses the same table by name, but through DBColumns, which carries the values
        // converted above.
        return db_->table<DBColumns<DBModel::Message>>(table.name()).insertOrReplace(messageRows);
    });
    // The rollback took back a table created here; its handle must not outlive it.
    if (!saved && !wasCached) messageTables_.erase(session.id);
    return saved;
}

std::expected<SingleUserDatabase::LoadedSession, SingleUserDatabase::Error>
SingleUserDatabase::loadSessionNow(const std::string& id) {
    if (!sessionListTable_) return std::unexpected(notOpen().error());
    // A row written by a list save has no schemaVersion, and in SQL an empty column equals
    // nothing, so such a session is not found here even though it is listed.
    const Condition where = Condition::equal("id", id) && schemeVersionCondition_;
    auto rows = VT_TRY(selectReadableRows<DBModel::Session>(*db_, sessionListTableName, &where, 1));
    // Not cached is a normal outcome, not an error. Returning before messageTable also avoids
    // creating a table for an unknown session.
    if (rows.empty()) return LoadedSession{};
    auto table = messageTable(id);
    auto messages = VT_TRY(selectReadableRows<DBModel::Message>(*db_, table.name()));
    return LoadedSession{std::move(rows.front()), std::move(messages)};
}

SingleUserDatabase::Result SingleUserDatabase::deleteSessionNow(const std::string& id) {
    if (!sessionListTable_) return notOpen();
    // If the row cannot be removed, the error returns here and the messages stay with it.
    VT_TRY(sessionListTable_->remove(Condition::equal("id", id)));
    return dropMessageTable(id);
}

SingleUserDatabase::Result SingleUserDatabase::deleteAllSessionsNow() {
    if (!sessionListTable_) return notOpen();
    return db_->transaction([&]() -> Result {
        // The ids must be read before the rows go, as the table names are derived from them.
        // Unlike in syncNow, a failed read stops the operation, since the tables to drop would be
        // unknown.
        auto ids = VT_TRY(storedIds());
        for (const auto& id : ids) {
            if (auto dropped = dropMessageTable(id); !dropped) return dropped;
        }
        VT_TRY(sessionListTable_->remove());
        return {};
    });
}

// Returns a Result so that most methods can pass it on directly; those with another result type
// take its error().
SingleUserDatabase::Result SingleUserDatabase::notOpen() const {
    return std::unexpected(Error{Error::Kind::cannotOpen, 0, "the user's database is not open"});
}

void SingleUserDatabase::printError(std::string_view operation, const Error& error) {
    Foundation::print("SingleUserDatabase." + std::string(operation) + ": " + error.description());
}
