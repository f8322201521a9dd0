#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/concurrency/Actor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/storage/Database.hpp"
#include "src/models/AppModels/StoredSessionSource.hpp"
#include "src/models/DBModel/Message.hpp"
#include "src/models/DBModel/Session.hpp"
#include "src/models/ServerModels/Message.hpp"
#include "src/models/ServerModels/Session.hpp"
#include "src/storage/DBRow.hpp"
#include "src/storage/LocalFiles.hpp"

// The local cache of one signed-in user's conversations: "<user id>.db" with the session list
// ("chat_session_list") and one message table per session whose history was fetched. An actor: every
// operation runs on its own serial executor, and callers await them.
//
// Synchronising, saving and loading log a failure and carry on (a load then gives nothing); title and
// pin updates and deletions give the error to the caller.
class SingleUserDatabase final : public Concurrency::Actor,
                                 public AppModels::StoredSessionSource,
                                 public std::enable_shared_from_this<SingleUserDatabase> {
public:
    using Error = Storage::DatabaseError;
    using Result = std::expected<void, Error>;

    static constexpr const char* sessionListTableName = "chat_session_list";
    static constexpr std::int64_t messageSchemaVersion = 2;

    // Opens (creating when missing) the user's file in the folder and its session list. Never fails:
    // a damaged file is set aside and a new one made (the cache fills again from the service); a file
    // that cannot be opened, or a user id that cannot name a file, makes every later operation fail
    // (softly, as each operation says).
    static std::shared_ptr<SingleUserDatabase> make(std::string_view userId,
                                                    const std::filesystem::path& folder = LocalFiles::documentsDirectory());

    // "session_" and the id, between two backquotes: the name of the session's message table. An id
    // that could meet another under SQLite's case folding is encoded, so that every session has a
    // table of its own.
    static std::string messageTableName(std::string_view sessionId);

    // Makes the session list match the rows in one transaction: vanished sessions lose their row and
    // message table, kept ones take the listed columns and keep their stored messages, new ones are
    // inserted without cache columns.
    Concurrency::Task<void> syncSessionList(std::vector<DBModel::Session> rows);
    // A page of sessions: in one transaction, every row is inserted or replaced whole with the listed
    // columns, so a stored row loses its cache columns (and loadSession finds it again only after the
    // next history save).
    Concurrency::Task<void> saveSessionList(std::vector<DBModel::Session> rows);
    // A fetched history: the session row with this build's message format, and the messages (all of
    // them replaced, or merged by id), in one transaction.
    Concurrency::Task<void> saveSession(ServerModels::Session session, std::vector<ServerModels::Message> messages,
                                        bool replacing);
    // Every stored session row, in table order; empty after a failure.
    Concurrency::Task<std::vector<DBModel::Session>> loadSessionList();
    // The session's row when it holds messages of this build's format, with its message rows.
    Concurrency::Task<LoadedSession> loadSession(std::string id) override;

    Concurrency::Task<Result> updateSessionTitle(std::string id, std::string title, double updatedAt);
    Concurrency::Task<Result> updateSessionPinned(std::string id, bool pinned, double updatedAt);
    // Deletes the row and drops the message table; a missing row is no error.
    Concurrency::Task<Result> deleteSession(std::string id);
    // Drops every session's message table and deletes every row, all in one transaction: on a failure
    // nothing is deleted.
    Concurrency::Task<Result> deleteAllSessions();

    const std::optional<std::filesystem::path>& file() const { return file_; }

    struct Token {};  // make() is the way to create one
    SingleUserDatabase(Token, std::string_view userId, const std::filesystem::path& folder);

private:
    using SessionTable = Storage::Table<DBRow<DBModel::Session>>;
    using MessageTable = Storage::Table<DBRow<DBModel::Message>>;

    template <class Fn>
    auto onActor(Fn work) -> Concurrency::Task<decltype(work())>;

    MessageTable messageTable(const std::string& sessionId);
    Result dropMessageTable(const std::string& sessionId);
    std::expected<std::vector<std::string>, Error> storedIds();

    Result syncNow(const std::vector<DBModel::Session>& rows);
    Result saveSessionListNow(const std::vector<DBModel::Session>& rows);
    Result saveSessionNow(const ServerModels::Session& session, const std::vector<ServerModels::Message>& messages,
                          bool replacing);
    std::expected<LoadedSession, Error> loadSessionNow(const std::string& id);
    Result deleteSessionNow(const std::string& id);
    Result deleteAllSessionsNow();

    Result notOpen() const;
    static void printError(std::string_view operation, const Error& error);

    std::optional<std::filesystem::path> file_;
    std::optional<Storage::Database> db_;
    std::optional<SessionTable> sessionListTable_;
    std::unordered_map<std::string, MessageTable> messageTables_;
    const std::vector<std::string> sessionColsForOpenSiderInsert_;
    const std::vector<std::string> sessionColsForOpenSiderUpdate_;
    const Storage::Condition schemeVersionCondition_;
};
