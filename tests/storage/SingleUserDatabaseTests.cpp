/*
 * Runs the session store on real SQLite files in a temporary folder and checks what it stores,
 * gives back, deletes and logs. JSON text is decoded into server models, saved through saveSession
 * and read back through loadSession as database rows, which are compared with what StoredRows
 * makes of the same models. Where a test needs a state the store would not produce itself, it
 * opens a second connection to the file or changes the file's bytes, then goes on through the
 * store. Calls that give no result are judged by a later load or by the captured log lines.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include "platform/foundation/Log.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "src/storage/StoredRows.hpp"
#include "tests/storage/StorageTestSupport.hpp"
#include "tests/platform/storage/DamagedFiles.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

namespace SingleUserDatabaseTests {

namespace {

using DBModel::Message;
using DBModel::Session;

// Goes through the real decoder, so the test data has to be valid wire JSON. Bad JSON throws,
// which GoogleTest reports as a failure of the running test, because a function with a return
// value cannot use ASSERT macros.
ServerModels::Message wireMessage(const std::string& json) {
    auto decoded = Foundation::decodeJSON(json, &ServerModels::Message::decode);
    if (!decoded) throw std::runtime_error(decoded.error().description());
    return std::move(*decoded);
}

// The defaults fit everyKindHistory: its last message has id 2, and version 7 is what the tests
// later look for as cacheVersion. The times end in .25 and .5, which a double holds exactly.
ServerModels::Session wireSession(const std::string& id, std::optional<std::int64_t> version = 7,
                                  std::optional<std::int64_t> current = 2) {
    ServerModels::Session s;
    s.id = id;
    s.title = "Title of " + id;
    s.pinned = false;
    s.updated_at = 1700000100.25;
    s.inserted_at = 1700000000.5;
    s.version = version;
    s.current_message_id = current;
    return s;
}

// Leaves cacheVersion, currentMessageId and schemaVersion unset. The tests rely on this to tell a
// row that was replaced whole (the three are gone) from one that was only updated (they are still
// there).
Session listRow(const std::string& id, const std::string& title, bool pinned = false) {
    Session row;
    row.id = id;
    row.title = title;
    row.pinned = pinned;
    row.createdAt = 10;
    row.updatedAt = 20;
    row.seqId = -1;
    return row;
}

// A history whose answer holds one fragment of every kind.
std::vector<ServerModels::Message> everyKindHistory() {
    // Fragment id n sits at index n - 1 of the answer, which the checks by index depend on. Edge
    // cases are mixed in: a search result and an opened page without an address, an address with a
    // space, and a type the decoder does not know.
    return {
        wireMessage(R"({"message_id":1,"role":"USER","status":"FINISHED","files":[{"id":"f1","file_name":"a.pdf",
            "file_size":12,"inserted_at":1.5,"updated_at":2.5,"status":"SUCCESS"}],
            "fragments":[{"id":1,"type":"REQUEST","content":"hello"}]})"),
        wireMessage(R"({"message_id":2,"parent_id":1,"role":"ASSISTANT","status":"INCOMPLETE","thinking_enabled":true,
            "search_enabled":true,"accumulated_token_usage":99,"ban_edit":true,"ban_regenerate":false,
            "conversation_mode":"AGENT","tips":[{"type":"warning","content":"careful","position":"bottom"},
            {"type":"error","content":"top one"}],
            "fragments":[
            {"id":1,"type":"THINK","content":"hmm","elapsed_secs":1.5,"stage_id":3,"references":[{"id":2,"type":"SEARCH"}]},
            {"id":2,"type":"SEARCH","status":"FINISHED","queries":[{"query":"q"}],"results":[
                {"url":"https://a.test/x","title":"A","cite_index":1,"snippet":"s","published_at":5.5,"site_name":"A",
                 "site_icon":"https://a.test/i.png"},{"url":"","title":"no address"}]},
            {"id":3,"type":"TOOL_SEARCH","status":"WIP","stage_id":4,"content":"c"},
            {"id":4,"type":"TOOL_OPEN","status":"FINISHED","result":{"url":"https://b.test/a b","title":"B"},
                "reference":{"id":3,"type":"TOOL_SEARCH"},"stage_id":4},
            {"id":5,"type":"TOOL_OPEN","status":"FAILED","result":{"url":"","title":"gone"}},
            {"id":6,"type":"TOOL_FIND","status":"NO_RESULT","pattern":"p","reference":{"id":4,"type":"TOOL_OPEN"}},
            {"id":7,"type":"READ_LINK","status":"WIP","content":"reading"},
            {"id":8,"type":"TIP","content":"tip","style":"WARNING","hide_on_wip":true,"is_group_delimeter":false},
            {"id":9,"type":"TEMPLATE_RESPONSE","content":"templated"},
            {"id":10,"type":"RESPONSE","content":"answer","references":[{"id":2,"type":"SEARCH"}],"stage_id":3},
            {"id":11,"type":"FUTURE_KIND","payload":{"deep":[1,2,{"x":null}]}}]})"),
    };
}

// Messages are compared by the values that go into their columns, not field by field.
std::vector<DBModel::ColumnValue> columnsOf(const Message& m) { return m.columnValues(); }
// Both halves have to be absent: a row without messages, or messages without a row, does not count
// as nothing.
bool isNothing(const SingleUserDatabase::LoadedSession& loaded) { return !loaded.first && !loaded.second; }

// GoogleTest builds a new fixture for each test, so the same user id never meets another test's
// file. A store opened in a test body is released before the folder goes, because the body's
// locals end before the fixture does.
class SingleUserDatabaseTest : public ::testing::Test {
protected:
    // The file is named after the user, so "user-1" gives user-1.db in the folder. Calling this
    // again in the same test opens the same file.
    std::shared_ptr<SingleUserDatabase> open(const std::string& userId = "user-1") {
        return SingleUserDatabase::make(userId, folder.path());
    }
    // Looks the row up in the loaded list, so a stored row that does not decode counts as absent
    // here, just like one that was deleted.
    static std::optional<Session> sessionRow(SingleUserDatabase& db, const std::string& id) {
        for (auto& row : runTask(db.loadSessionList())) {
            if (row.id == id) return row;
        }
        return std::nullopt;
    }
    // Asks over its own connection, not through the store. The backticks in names such as
    // `session_a` are part of the table's name and have to be passed along. A file that does not
    // open, or a query that fails, gives false.
    bool tableExists(const std::string& userId, const std::string& table) const {
        auto db = Storage::Database::open(folder.path() / (userId + ".db"));
        return db && db->tableExists(table).value_or(false);
    }

    TemporaryFolder folder;
};

TEST_F(SingleUserDatabaseTest, AFetchedHistoryLoadsBackWithEveryFragmentKind) {
    auto db = open();
    const auto history = everyKindHistory();
    runTask(db->saveSession(wireSession("s1"), history, true));

    const auto [row, messages] = runTask(db->loadSession("s1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->cacheVersion, 7);
    EXPECT_EQ(row->currentMessageId, 2);
    // Saving a history stamps the row with schemaVersion 2. A row with another value is listed but
    // not loaded, as a later test shows by setting it to 1.
    EXPECT_EQ(row->schemaVersion, 2);
    EXPECT_EQ(row->seqId, -1);
    EXPECT_EQ(row->title, "Title of s1");
    EXPECT_DOUBLE_EQ(row->createdAt, 1700000000.5);
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->size(), 2u);
    for (std::size_t i = 0; i < history.size(); ++i) {
        // The order of the two messages is left open here: if position i holds the other id, the
        // match has to be at 1 - i. That index stays in range because the size was just asserted
        // to be 2.
        const auto& loaded = (*messages)[i].id == history[i].message_id ? (*messages)[i] : (*messages)[1 - i];
        EXPECT_EQ(columnsOf(loaded), columnsOf(StoredRows::messageRow(history[i])));
    }
    const auto& answer = (*messages)[0].id == 2 ? (*messages)[0] : (*messages)[1];
    ASSERT_TRUE(answer.fragments);
    ASSERT_EQ(answer.fragments->size(), 11u);
    using Kind = Message::Fragment::Case;
    // Listed in the order of the JSON, so the comparison also proves that the fragments keep their
    // order. toolOpen stands twice, once for a page with a result and once for a failed one.
    const std::vector<Kind> kinds{Kind::think,    Kind::search, Kind::toolSearch, Kind::toolOpen,
                                  Kind::toolOpen, Kind::toolFind, Kind::readLink, Kind::tip,
                                  Kind::templateResponse, Kind::response, Kind::unknown};
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ((*answer.fragments)[i].kind(), kinds[i]) << i;
    const auto& openRow = std::get<Message::ToolOpenFragment>((*answer.fragments)[3].value);
    ASSERT_TRUE(openRow.result);
    // The wire address holds a plain space, and it comes back percent-encoded.
    EXPECT_EQ(openRow.result->url.absoluteString(), "https://b.test/a%20b");
    // Fragment 5 has a result object with a title but an empty address, and that is stored as no
    // result at all.
    EXPECT_FALSE(std::get<Message::ToolOpenFragment>((*answer.fragments)[4].value).result);
    const auto& unknown = std::get<Message::Fragment::Unknown>((*answer.fragments)[10].value);
    // A fragment of an unknown type keeps its whole JSON, id and type included, with the key order
    // and the nested null unchanged.
    EXPECT_EQ(unknown.raw.serialized(), R"({"id":11,"type":"FUTURE_KIND","payload":{"deep":[1,2,{"x":null}]}})");
}

// Needs no file: it checks only the conversion from server models to rows, with most optional
// fields left out.
TEST(StoredRows, WireMessageDefaults) {
    const auto row = StoredRows::messageRow(wireMessage(R"({"message_id":5,"role":"SYSTEM","status":"WHATEVER",
        "files":[{"id":"f","file_name":"n","file_size":1,"inserted_at":0,"updated_at":0,"status":"PENDING"}]})"));
    // A message without a parent is marked by the smallest 64-bit number, not by an absent value.
    EXPECT_EQ(row.parentId, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(row.conversationMode, "DEFAULT");
    // An unknown role falls back to user and an unknown status to ok, so neither makes the message
    // fail to convert.
    EXPECT_EQ(row.role, Message::MessageRole::user);
    EXPECT_EQ(row.status, Message::Status::ok);
    // Fragments that were not sent stay absent, which is not the same as an empty list.
    EXPECT_FALSE(row.fragments);
    EXPECT_FALSE(row.tips);
    ASSERT_TRUE(row.files);
    // The JSON says nothing about previewable; the row takes it as true.
    EXPECT_EQ(row.files->front().previewable, true);
    EXPECT_FALSE(row.thinkEnable || row.banEdit || row.banRegenerate || row.searchEnable);
    // Only the id and one flag are given. A missing title becomes an empty text and a missing
    // creation time 0, while the version and the current message stay absent, so the row can still
    // show that nothing is cached.
    const auto session = StoredRows::sessionRow(ServerModels::Session{"s", std::nullopt, std::nullopt, true});
    EXPECT_EQ(session.title, "");
    EXPECT_EQ(session.createdAt, 0);
    EXPECT_FALSE(session.cacheVersion);
    EXPECT_FALSE(session.currentMessageId);
    EXPECT_EQ(session.schemaVersion, 2);
}

TEST_F(SingleUserDatabaseTest, MergeKeepsOtherMessagesAndReplaceKeepsOnlyTheFetchedOnes) {
    auto db = open();
    runTask(db->saveSession(wireSession("s"), everyKindHistory(), true));
    const auto third = wireMessage(R"({"message_id":3,"parent_id":2,"role":"USER","status":"FINISHED","fragments":[]})");
    auto changedFirst = wireMessage(R"({"message_id":1,"role":"USER","status":"WIP","fragments":[{"id":1,"type":"REQUEST","content":"edited"}]})");
    // The last argument chooses between merging (false) and replacing (true). Merging overwrites
    // message 1, adds 3 and leaves 2 alone, which makes three messages.
    runTask(db->saveSession(wireSession("s"), {changedFirst, third}, false));
    auto loaded = runTask(db->loadSession("s")).second;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), 3u);
    for (const auto& m : *loaded) {
        if (m.id == 1) {
            EXPECT_EQ(columnsOf(m), columnsOf(StoredRows::messageRow(changedFirst)));
        }
    }
    // The same session saved with true keeps only what is passed in: messages 1 and 2 go and 3
    // remains.
    runTask(db->saveSession(wireSession("s"), {third}, true));
    loaded = runTask(db->loadSession("s")).second;
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ(loaded->front().id, 3);
}

TEST_F(SingleUserDatabaseTest, SyncKeepsCacheOfKeptSessionsAddsNewOnesAndDropsVanishedOnes) {
    auto db = open();
    runTask(db->saveSession(wireSession("kept"), everyKindHistory(), true));
    runTask(db->saveSession(wireSession("gone"), everyKindHistory(), true));
    // Checked before the sync, so that the table's absence afterwards proves it was dropped and
    // not that it never existed.
    ASSERT_TRUE(tableExists("user-1", "`session_gone`"));

    auto kept = listRow("kept", "Renamed", true);
    // Differs from the -1 that saveSession stored, so the check below shows that seqId is taken
    // from the list.
    kept.seqId = 4;
    runTask(db->syncSessionList({listRow("new", "New one"), kept}));

    const auto list = runTask(db->loadSessionList());
    ASSERT_EQ(list.size(), 2u);
    const auto keptRow = sessionRow(*db, "kept");
    ASSERT_TRUE(keptRow);
    EXPECT_EQ(keptRow->title, "Renamed");
    EXPECT_TRUE(keptRow->pinned);
    EXPECT_EQ(keptRow->seqId, 4);
    // The listed row carried no cache columns, yet the stored 7 and 2 are still there: a sync
    // updates title, pin and seqId and leaves the cache columns of a kept session alone.
    EXPECT_EQ(keptRow->cacheVersion, 7);
    EXPECT_EQ(keptRow->schemaVersion, 2);
    EXPECT_EQ(runTask(db->loadSession("kept")).second->size(), 2u);

    const auto newRow = sessionRow(*db, "new");
    ASSERT_TRUE(newRow);
    // A session known only from the list has no history yet, so its cache columns are unset and
    // loading it gives no row.
    EXPECT_FALSE(newRow->cacheVersion || newRow->currentMessageId || newRow->schemaVersion);
    EXPECT_FALSE(runTask(db->loadSession("new")).first);
    EXPECT_FALSE(sessionRow(*db, "gone"));
    EXPECT_FALSE(tableExists("user-1", "`session_gone`"));

    // An empty list is taken at its word: it deletes the remaining sessions and their tables
    // instead of being treated as nothing to do.
    runTask(db->syncSessionList({}));
    EXPECT_TRUE(runTask(db->loadSessionList()).empty());
    EXPECT_FALSE(tableExists("user-1", "`session_kept`"));
    // A session whose table was dropped can be saved again.
    runTask(db->saveSession(wireSession("kept"), everyKindHistory(), true));
    EXPECT_EQ(runTask(db->loadSession("kept")).second->size(), 2u);
}

// A page of sessions replaces each listed row whole: a stored session's cache columns go, and its
// messages are shown from the store again only after its next history save.
TEST_F(SingleUserDatabaseTest, SavingAPageReplacesListedRowsWholeUntilTheNextHistorySave) {
    auto db = open();
    runTask(db->saveSession(wireSession("a"), everyKindHistory(), true));
    runTask(db->saveSession(wireSession("c"), everyKindHistory(), true));
    runTask(db->saveSessionList({listRow("a", "New title"), listRow("b", "Other")}));
    const auto a = sessionRow(*db, "a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title, "New title");
    EXPECT_EQ(a->seqId, -1);
    // The stored version 7, current message 2 and schema 2 are overwritten by the unset values of
    // listRow. This is where saveSessionList differs from syncSessionList, which keeps them.
    EXPECT_FALSE(a->cacheVersion || a->currentMessageId || a->schemaVersion);
    EXPECT_TRUE(isNothing(runTask(db->loadSession("a"))));
    // The message table itself is not dropped; only the row that makes it loadable has lost its
    // columns.
    EXPECT_TRUE(tableExists("user-1", "`session_a`"));
    EXPECT_TRUE(sessionRow(*db, "b"));
    // A session the page does not list keeps its cache.
    EXPECT_EQ(sessionRow(*db, "c")->cacheVersion, 7);
    EXPECT_TRUE(runTask(db->loadSession("c")).first);

    // Saving the history writes the cache columns again, and the session loads once more.
    runTask(db->saveSession(wireSession("a"), everyKindHistory(), true));
    EXPECT_EQ(runTask(db->loadSession("a")).second->size(), 2u);
}

// When the stored list cannot be read, every listed row is written whole: a stored session's cache
// columns go and nothing is deleted.
TEST_F(SingleUserDatabaseTest, ASyncWhoseReadFailsWritesEveryListedRowWhole) {
    auto db = open();
    runTask(db->saveSession(wireSession("a"), everyKindHistory(), true));
    {
        // The raw connection lives only inside this block, so it is closed before the store writes
        // again.
        auto raw = *Storage::Database::open(folder.path() / "user-1.db");
        // A row the id column cannot be read from makes the read of the stored ids fail.
        ASSERT_TRUE(raw.execute("INSERT INTO chat_session_list(id,title,pinned,createdAt,updatedAt,seqId) "
                                "VALUES(NULL,'broken',0,0,0,-1)"));
    }
    // Without the stored ids the sync cannot tell known sessions from new ones, so "a" is written
    // like "new" and loses its cache.
    runTask(db->syncSessionList({listRow("a", "Renamed"), listRow("new", "New")}));
    const auto a = sessionRow(*db, "a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title, "Renamed");
    EXPECT_FALSE(a->cacheVersion || a->currentMessageId || a->schemaVersion);
    EXPECT_TRUE(isNothing(runTask(db->loadSession("a"))));
    EXPECT_TRUE(tableExists("user-1", "`session_a`"));
    EXPECT_TRUE(sessionRow(*db, "new"));
}

TEST_F(SingleUserDatabaseTest, RowsOfAnotherMessageFormatAreListedButNotLoaded) {
    auto db = open();
    runTask(db->saveSession(wireSession("old"), everyKindHistory(), true));
    {
        auto raw = *Storage::Database::open(folder.path() / "user-1.db");
        // Stands in for a row written in another message format; saveSession had set 2.
        ASSERT_TRUE(raw.execute("UPDATE chat_session_list SET schemaVersion=1"));
    }
    EXPECT_TRUE(isNothing(runTask(db->loadSession("old"))));
    // The session stays in the list even though its messages are not given back.
    EXPECT_EQ(runTask(db->loadSessionList()).size(), 1u);
}

TEST_F(SingleUserDatabaseTest, TitleAndPinUpdatesTouchOnlyTheirRow) {
    auto db = open();
    runTask(db->saveSessionList({listRow("a", "A"), listRow("b", "B")}));
    // The last argument becomes the row's updatedAt: 99.5 here and 77 for the pin below, in place
    // of the 20 that listRow set. Success means that the statement ran, not that a row was found,
    // as the call for "missing" shows.
    EXPECT_TRUE(runTask(db->updateSessionTitle("a", "A2", 99.5)));
    EXPECT_TRUE(runTask(db->updateSessionPinned("b", true, 77)));
    EXPECT_TRUE(runTask(db->updateSessionTitle("missing", "x", 1)));  // no row, no error
    const auto a = sessionRow(*db, "a");
    const auto b = sessionRow(*db, "b");
    EXPECT_EQ(a->title, "A2");
    EXPECT_DOUBLE_EQ(a->updatedAt, 99.5);
    // A title update leaves the pin as it was, and the pin update leaves the title of "b" alone.
    EXPECT_FALSE(a->pinned);
    EXPECT_TRUE(b->pinned);
    EXPECT_DOUBLE_EQ(b->updatedAt, 77);
    EXPECT_EQ(b->title, "B");
}

TEST_F(SingleUserDatabaseTest, DeletingOneAndDeletingAll) {
    auto db = open();
    runTask(db->saveSession(wireSession("a"), everyKindHistory(), true));
    runTask(db->saveSession(wireSession("b"), everyKindHistory(), true));
    runTask(db->saveSession(wireSession("c"), everyKindHistory(), true));
    EXPECT_TRUE(runTask(db->deleteSession("a")));
    EXPECT_FALSE(sessionRow(*db, "a"));
    EXPECT_FALSE(tableExists("user-1", "`session_a`"));
    EXPECT_TRUE(runTask(db->deleteSession("a")));  // neither row nor table: no error

    {  // a table without its row is still dropped
        auto raw = *Storage::Database::open(folder.path() / "user-1.db");
        // Takes the row away behind the store's back, so that only the message table of "b" is
        // left.
        ASSERT_TRUE(raw.execute("DELETE FROM chat_session_list WHERE id='b'"));
    }
    EXPECT_TRUE(runTask(db->deleteSession("b")));
    EXPECT_FALSE(tableExists("user-1", "`session_b`"));

    // Only "c" still has a row and a table at this point. Its message table is dropped, while the
    // table of the session list is emptied but kept.
    EXPECT_TRUE(runTask(db->deleteAllSessions()));
    EXPECT_TRUE(runTask(db->loadSessionList()).empty());
    EXPECT_FALSE(tableExists("user-1", "`session_c`"));
    EXPECT_TRUE(tableExists("user-1", "chat_session_list"));
}

// A stored id holding NUL (a damaged row) can name no message table, so there is none to drop: the
// row goes with the others and the database keeps taking writes.
TEST_F(SingleUserDatabaseTest, AStoredIdThatCannotNameATableIsDeletedLikeAnyOther) {
    // The length has to be given: built from the literal alone, the string would end at the NUL
    // and be just "s".
    const std::string nulId("s\0x", 3);
    // The three ways a stored session can be deleted, each giving true on success. A sync has no
    // result to return, so its success is read from the log: no line may name it.
    const std::vector<std::pair<const char*, std::function<bool(SingleUserDatabase&)>>> deletions{
        {"delete all", [](SingleUserDatabase& db) { return bool(runTask(db.deleteAllSessions())); }},
        {"delete one", [&](SingleUserDatabase& db) { return bool(runTask(db.deleteSession(nulId))); }},
        {"sync without it",
         [](SingleUserDatabase& db) {
             Foundation::LogCapture log;
             runTask(db.syncSessionList({listRow("a", "A")}));
             return !log.contains("SingleUserDatabase.syncSessionList");
         }},
    };
    for (std::size_t i = 0; i < deletions.size(); ++i) {
        SCOPED_TRACE(deletions[i].first);
        // Each way gets a user of its own, and so a new file, because the one before has already
        // deleted the damaged row from its file.
        const std::string user = "user-" + std::to_string(i);
        auto db = open(user);
        runTask(db->saveSession(wireSession("a"), everyKindHistory(), true));
        {
            auto raw = *Storage::Database::open(folder.path() / (user + ".db"));
            // The NUL is built inside SQLite with char(0), since a NUL in the statement text would
            // end the statement there.
            ASSERT_TRUE(raw.execute("INSERT INTO chat_session_list(id,title,pinned,createdAt,updatedAt,"
                                    "seqId) VALUES('s' || char(0) || 'x','damaged',0,0,0,-1)"));
        }
        // The store has to list the damaged row under its full three-character id first, or its
        // absence after the deletion would prove nothing.
        ASSERT_TRUE(sessionRow(*db, nulId));
        EXPECT_TRUE(deletions[i].second(*db));
        EXPECT_FALSE(sessionRow(*db, nulId));
        runTask(db->saveSessionList({listRow("b", "B")}));
        EXPECT_TRUE(sessionRow(*db, "b"));
    }
}

// The connection that the store opens on a file of this name, caught as the engine opens it, so that
// a test can set the engine's own limits on it.
class ConnectionCatcher {
public:
    // Has to be built before the store opens its file, because SQLite runs the registered entry
    // only for connections opened from then on. The leading slash makes the whole file name match:
    // "/full-user.db" does not fit a path ending in "my-full-user.db". The name is set before the
    // registration, so entry never sees an old one. The state is static, so only one catcher can
    // be in use at a time.
    explicit ConnectionCatcher(std::string fileName) {
        fileName_() = "/" + std::move(fileName);
        caught_() = nullptr;
        sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&entry));
    }
    // Unregisters first, so that no connection can be caught after the pointer is cleared. The
    // connection is not closed here; it belongs to the store.
    ~ConnectionCatcher() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)(void)>(&entry));
        caught_() = nullptr;
    }
    // A copy would cancel the shared registration when it is destroyed, while the other object
    // still counts on it.
    ConnectionCatcher(const ConnectionCatcher&) = delete;
    ConnectionCatcher& operator=(const ConnectionCatcher&) = delete;

    // Null until a matching file has been opened, and usable only as long as the store keeps that
    // connection open.
    sqlite3* connection() const { return caught_(); }

    // The most pages the file may grow to; 0 keeps it at what it holds now.
    void limitPages(std::int64_t pages) const {
        // The page limit belongs to a connection and is not stored in the file, so it has to be
        // set on the store's own connection; a second one would not hold the store back. The
        // function returns void because the ASSERT macros need that, and a failed one leaves only
        // this function.
        sqlite3_stmt* statement = nullptr;
        if (pages == 0) {
            ASSERT_EQ(sqlite3_prepare_v2(connection(), "PRAGMA page_count", -1, &statement, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
            // With the limit equal to the present count, a file of 12 pages may not take a 13th,
            // and a write that needs one fails as on a full disk.
            pages = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        const auto sql = "PRAGMA max_page_count=" + std::to_string(pages);
        ASSERT_EQ(sqlite3_exec(connection(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }

private:
    // SQLite calls this for new connections without any pointer of ours, which is why the name and
    // the result are static. It returns SQLITE_OK whether or not the file matches, since an error
    // here would make the opening fail.
    static int entry(sqlite3* db, const char**, const sqlite3_api_routines*) {
        const char* name = sqlite3_db_filename(db, "main");
        // SQLite gives the full path, so only its end is compared. If several connections match,
        // the last one stays.
        if (name && std::string_view(name).ends_with(fileName_())) caught_() = db;
        return SQLITE_OK;
    }
    static std::string& fileName_() {
        static std::string name;
        return name;
    }
    // Atomic, so the thread that opens the file may be another one than the thread that reads the
    // pointer.
    static std::atomic<sqlite3*>& caught_() {
        static std::atomic<sqlite3*> caught{nullptr};
        return caught;
    }
};

// Made to be large: 2000 characters a message, so 120 messages hold 240,000 characters, about 58
// pages of 4096 bytes. The ids run from 1 to count, and the letter changes with the id: 1 gives b
// and 26 gives a.
std::vector<ServerModels::Message> longHistory(int count) {
    std::vector<ServerModels::Message> history;
    for (int i = 1; i <= count; ++i) {
        history.push_back(wireMessage(R"({"message_id":)" + std::to_string(i) + R"(,"role":"ASSISTANT",)"
                                      R"("status":"FINISHED","fragments":[{"id":1,"type":"RESPONSE","content":")" +
                                      std::string(2000, static_cast<char>('a' + i % 26)) + R"("}]})"));
    }
    return history;
}

// Sorted, so that comparisons do not depend on the load order. A session that did not load gives
// an empty list, the same as one without messages.
std::vector<std::int64_t> messageIds(const SingleUserDatabase::LoadedSession& loaded) {
    std::vector<std::int64_t> ids;
    for (const auto& message : loaded.second.value_or(std::vector<Message>{})) ids.push_back(message.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A disk that fills in the middle of saving a history: the save is one transaction, so the history
// stored before it stays whole (its row and every message), a conversation saved for the first time
// leaves nothing behind, and once there is room the same saves succeed.
TEST_F(SingleUserDatabaseTest, AFullDiskLeavesTheStoredHistoryAsItWasAndTheNextSaveSucceeds) {
    // Declared before the store, so it is registered when the file opens and outlives the
    // connection it points to.
    const ConnectionCatcher catcher("full-user.db");
    auto db = open("full-user");
    ASSERT_TRUE(catcher.connection());
    // Saved as version 7 and later offered as version 8, so the version alone tells which save is
    // in the file.
    runTask(db->saveSession(wireSession("s", 7), everyKindHistory(), true));
    ASSERT_EQ(messageIds(runTask(db->loadSession("s"))), (std::vector<std::int64_t>{1, 2}));

    // From here on the file cannot grow, and the 120 long messages do not fit into the pages it
    // has.
    catcher.limitPages(0);
    Foundation::LogCapture log;
    runTask(db->saveSession(wireSession("s", 8), longHistory(120), true));
    EXPECT_TRUE(log.contains("SingleUserDatabase.saveSession: database full")) << ::testing::PrintToString(log.lines());
    const auto kept = runTask(db->loadSession("s"));
    ASSERT_TRUE(kept.first);
    // Still 7 and not 8: the row went back together with the messages.
    EXPECT_EQ(kept.first->cacheVersion, 7);
    EXPECT_EQ(messageIds(kept), (std::vector<std::int64_t>{1, 2}));
    runTask(db->saveSession(wireSession("t", 3), longHistory(120), true));
    EXPECT_TRUE(isNothing(runTask(db->loadSession("t"))));
    // The list row of the new conversation must not stay behind either, or the list would show a
    // session whose history was never stored.
    EXPECT_FALSE(sessionRow(*db, "t"));

    // Raises the limit on the same connection to 1,073,741,824 pages, far more than the two saves
    // need.
    catcher.limitPages(1 << 30);
    // Drops the lines about the full database, so that the check below sees only the saves made
    // after there was room.
    log.clear();
    runTask(db->saveSession(wireSession("s", 8), longHistory(120), true));
    runTask(db->saveSession(wireSession("t", 3), longHistory(120), true));
    EXPECT_FALSE(log.contains("SingleUserDatabase.")) << ::testing::PrintToString(log.lines());
    const auto saved = runTask(db->loadSession("s"));
    ASSERT_TRUE(saved.first);
    EXPECT_EQ(saved.first->cacheVersion, 8);
    EXPECT_EQ(messageIds(saved).size(), 120u);
    EXPECT_EQ(messageIds(runTask(db->loadSession("t"))).size(), 120u);
}

TEST_F(SingleUserDatabaseTest, EverythingSurvivesAReopen) {
    {
        auto db = open();
        runTask(db->saveSession(wireSession("s"), everyKindHistory(), true));
        // Saves a page that does not list "s", so that session keeps its row and its messages, and
        // two rows are expected after the reopen.
        runTask(db->saveSessionList({listRow("t", "T")}));
    }
    auto db = open();
    EXPECT_EQ(runTask(db->loadSessionList()).size(), 2u);
    const auto [row, messages] = runTask(db->loadSession("s"));
    ASSERT_TRUE(row && messages);
    EXPECT_EQ(messages->size(), 2u);
}

TEST_F(SingleUserDatabaseTest, ConversationIdsNeverChangeWhatTheSQLDoes) {
    auto db = open();
    // A table name cannot be bound as a parameter, so the id becomes part of the SQL text. These
    // ids hold all three quote characters and whole statements that would drop or empty the list
    // if one of them ended the name early.
    const std::vector<std::string> ids{"a`b",          "x`; DROP TABLE chat_session_list; --", "q\"uote",
                                       "it's",         "semi;colon",                            "with space",
                                       "``",           "\"); DELETE FROM chat_session_list; --", "session_`",
                                       "ünï cødé 会话"};
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        runTask(db->saveSession(wireSession(id), everyKindHistory(), true));
        const auto [row, messages] = runTask(db->loadSession(id));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->id, id);
        ASSERT_TRUE(messages);
        EXPECT_EQ(messages->size(), 2u);
    }
    // All ten rows being here shows that neither the DROP nor the DELETE inside the ids has run.
    EXPECT_EQ(runTask(db->loadSessionList()).size(), ids.size());
    // The id with the DROP statement in it also goes through the deletion, where its table name is
    // used once more.
    EXPECT_TRUE(runTask(db->deleteSession(ids[1])));
    EXPECT_EQ(runTask(db->loadSessionList()).size(), ids.size() - 1);
    runTask(db->syncSessionList({listRow(ids[0], "only")}));
    const auto list = runTask(db->loadSessionList());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().id, ids[0]);
    EXPECT_EQ(runTask(db->loadSession(ids[0])).second->size(), 2u);

    // An id holding NUL cannot name a table: the save fails softly and nothing else changes.
    Foundation::LogCapture log;
    runTask(db->saveSession(wireSession(std::string("nul\0id", 6)), everyKindHistory(), true));
    EXPECT_TRUE(log.contains("SingleUserDatabase.saveSession"));
    // Still only the session kept by the sync: the failed save leaves no list row for a session
    // that has no table.
    EXPECT_EQ(runTask(db->loadSessionList()).size(), 1u);
}

TEST_F(SingleUserDatabaseTest, SessionIdsThatSQLiteFoldsTogetherKeepTheirOwnMessages) {
    // SQLite compares table names without regard to ASCII case; encoded names must not meet plain ones.
    const std::vector<std::string> ids{"Ab", "aB", "ab", "AB", "~6162", "~", "A"};
    auto db = open();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The message id marks its session: "Ab" gets 100, "aB" 101, "ab" 102 and so on. If two
        // sessions shared a table, the later save would have replaced the earlier message.
        const auto id = std::to_string(100 + i);
        runTask(db->saveSession(
            wireSession(ids[i]),
            {wireMessage(R"({"message_id":)" + id + R"(,"role":"USER","status":"FINISHED"})")}, true));
    }
    const auto messageIdsOf = [&](const std::string& session) {
        std::vector<std::int64_t> found;
        const auto [row, messages] = runTask(db->loadSession(session));
        if (messages) {
            for (const auto& m : *messages) found.push_back(m.id);
        }
        return found;
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(messageIdsOf(ids[i]), std::vector<std::int64_t>{static_cast<std::int64_t>(100 + i)})
            << ids[i];
    }
    Foundation::LogCapture log;
    // Drops only the table that holds 101. Had the names met, "Ab" or "ab" would have lost its
    // messages too.
    EXPECT_TRUE(runTask(db->deleteSession("aB")));
    EXPECT_EQ(messageIdsOf("Ab"), std::vector<std::int64_t>{100});
    EXPECT_EQ(messageIdsOf("ab"), std::vector<std::int64_t>{102});
    EXPECT_FALSE(log.contains("no such table"));
    EXPECT_TRUE(runTask(db->deleteAllSessions()));
    EXPECT_TRUE(runTask(db->loadSessionList()).empty());

    // Ids that cannot meet another keep the plain name.
    EXPECT_EQ(SingleUserDatabase::messageTableName("abc-123_x"), "`session_abc-123_x`");
    // Letters outside ASCII need no encoding, because SQLite folds only ASCII case in names.
    EXPECT_EQ(SingleUserDatabase::messageTableName("会话 1"), "`session_会话 1`");
    // The bytes of "Ab" are 0x41 and 0x62, so the name carries 4162 behind the tilde.
    EXPECT_EQ(SingleUserDatabase::messageTableName("Ab"), "`session_~4162`");
}

TEST_F(SingleUserDatabaseTest, UserIdsThatWouldLeaveTheFolderOpenNothing) {
    // A folder inside the temporary one, so that "../evil" would land at a place the test can look
    // at afterwards.
    const auto inner = folder.path() / "Documents";
    for (const std::string id : {"../evil", "", "..", "a/b", ".hidden"}) {
        SCOPED_TRACE(id);
        Foundation::LogCapture log;
        auto db = SingleUserDatabase::make(id, inner);
        // The store object exists all the same, only without a file. Its calls can still be made:
        // loads give nothing and deletions report failure.
        EXPECT_FALSE(db->file());
        runTask(db->saveSessionList({listRow("a", "A")}));
        EXPECT_TRUE(runTask(db->loadSessionList()).empty());
        EXPECT_FALSE(runTask(db->deleteAllSessions()));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "evil.db"));
    // The name that the empty id would have led to.
    EXPECT_FALSE(std::filesystem::exists(inner / ".db"));
}

// A file that cannot be opened (a folder in its place) is not the cache's to replace: every
// operation fails softly and the folder stays.
TEST_F(SingleUserDatabaseTest, AFileThatCannotBeOpenedFailsEveryOperationSoftly) {
    // A folder under the database's name cannot be opened as a file. The entry inside shows later
    // that the folder was neither replaced nor emptied.
    std::filesystem::create_directories(folder.path() / "user-1.db" / "inside");
    Foundation::LogCapture log;
    auto db = open();
    runTask(db->syncSessionList({listRow("a", "A")}));
    runTask(db->saveSessionList({listRow("a", "A")}));
    runTask(db->saveSession(wireSession("a"), everyKindHistory(), true));
    EXPECT_TRUE(runTask(db->loadSessionList()).empty());
    EXPECT_TRUE(isNothing(runTask(db->loadSession("a"))));
    // False here, while the same call for an unknown session on a working file gives true: the
    // result tells whether the statement could run.
    EXPECT_FALSE(runTask(db->updateSessionTitle("a", "t", 1)));
    EXPECT_FALSE(runTask(db->updateSessionPinned("a", true, 1)));
    EXPECT_FALSE(runTask(db->deleteSession("a")));
    EXPECT_FALSE(runTask(db->deleteAllSessions()));
    // The sync returns nothing, so its failure can be seen only in the log.
    EXPECT_TRUE(log.contains("SingleUserDatabase.syncSessionList"));
    EXPECT_TRUE(log.contains("SingleUserDatabase.loadSession"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "user-1.db" / "inside"));
    // Only a damaged file is moved aside under this name; one that cannot be opened is left where
    // it is.
    EXPECT_TRUE(DamagedFiles::namesStartingWith(folder.path(), "user-1.db.damaged-").empty());
}

// A damaged cache is kept aside for diagnosis and a new one takes its place: what is fetched again
// is stored and loads back, at this launch and the next, without a word about the damage.
TEST_F(SingleUserDatabaseTest, ADamagedFileIsSetAsideAndTheCacheFillsAgain) {
    {
        auto db = open();
        runTask(db->saveSessionList({listRow("a", "A"), listRow("b", "B")}));
        std::vector<ServerModels::Message> history = everyKindHistory();
        // Adds 57 messages with 300 filler characters each, more than 17,000 in all, so the table
        // spreads over several pages and a single one of them can be hit.
        for (int i = 3; i < 60; ++i) {
            history.push_back(wireMessage(R"({"message_id":)" + std::to_string(i) + R"(,"parent_id":)" +
                                          std::to_string(i - 1) + R"(,"role":"USER","status":"FINISHED",)"
                                          R"("fragments":[{"id":1,"type":"REQUEST","content":"needle )" +
                                          std::to_string(i) + " " + std::string(300, 'x') + R"("}]})"));
        }
        runTask(db->saveSession(wireSession("a"), history, true));
    }
    const auto file = folder.path() / "user-1.db";
    // Finds the page by text known to be in message 30. The block above has released the store
    // first, so that its content is in the file itself and not only in the log beside it.
    const auto page = DamagedFiles::pageHolding(file, "needle 30 ", 4096, 2);
    ASSERT_TRUE(page);
    // Page numbers times 4096 give the offset in bytes; exactly one page is overwritten.
    DamagedFiles::scribble(file, *page * 4096, 4096);
    // Read before the store opens the file again, to compare it later byte for byte with the file
    // set aside.
    const auto damaged = DamagedFiles::readAll(file);

    Foundation::LogCapture log;
    auto db = open();
    // The damaged page held messages, yet the list is empty as well: the new file starts from
    // nothing and does not take over the readable part.
    EXPECT_TRUE(runTask(db->loadSessionList()).empty());
    EXPECT_TRUE(isNothing(runTask(db->loadSession("a"))));
    runTask(db->syncSessionList({listRow("a", "A again")}));
    runTask(db->saveSession(wireSession("a"), everyKindHistory(), true));
    ASSERT_EQ(runTask(db->loadSession("a")).second.value_or(std::vector<Message>{}).size(), 2u);
    // The title of the history save, not "A again" from the sync before it, because the later save
    // writes the session's title too.
    EXPECT_EQ(sessionRow(*db, "a").value_or(Session{}).title, "Title of a");
    const auto aside = DamagedFiles::namesStartingWith(folder.path(), "user-1.db.damaged-");
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(DamagedFiles::readAll(folder.path() / aside[0]), damaged);
    if (aside.size() > 1) {
        EXPECT_EQ(aside[1], aside[0] + "-wal");  // its log, which the engine made as it read the file
    }
    // Not even the first load, which met the damage, may be reported as a failed operation.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("SingleUserDatabase."), std::string::npos) << line;

    // Releases the store before the next one opens the file, and the log is cleared so that the
    // last check covers only the second launch.
    db.reset();
    log.clear();
    auto next = open();
    ASSERT_EQ(runTask(next->loadSession("a")).second.value_or(std::vector<Message>{}).size(), 2u);
    EXPECT_FALSE(log.contains("damaged"));
}

TEST_F(SingleUserDatabaseTest, RowsThatNoLongerDecodeAreLeftOut) {
    auto db = open();
    runTask(db->saveSession(wireSession("s"), everyKindHistory(), true));
    runTask(db->saveSessionList({listRow("t", "T")}));
    {
        auto raw = *Storage::Database::open(folder.path() / "user-1.db");
        // Makes the row of "t" unreadable as a session while its id can still be read, which
        // matters for the sync below.
        ASSERT_TRUE(raw.execute("UPDATE chat_session_list SET title=NULL WHERE id='t'"));
        // The backticks belong to the table's name, so the SQL has to put double quotes around
        // them.
        ASSERT_TRUE(raw.execute("UPDATE \"`session_s`\" SET fragments='{not json' WHERE id=1"));
    }
    const auto list = runTask(db->loadSessionList());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().id, "s");
    const auto messages = runTask(db->loadSession("s")).second;
    ASSERT_TRUE(messages);
    // Only the message with the broken fragments is missing; the rest of the session still loads.
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->front().id, 2);
    // The undecodable session still takes part in a sync: it vanishes here.
    runTask(db->syncSessionList({listRow("s", "S")}));
    auto raw = *Storage::Database::open(folder.path() / "user-1.db");
    // execute gives the number of rows changed. Zero means that the sync had already deleted "t",
    // and -1 stands for a failed statement, so that the two cannot be confused.
    EXPECT_EQ(raw.execute("DELETE FROM chat_session_list WHERE id='t'").value_or(-1), 0);
}

// A long conversation: every row lands in its place, and only the rows that no longer decode are
// missing.
TEST_F(SingleUserDatabaseTest, ALongConversationKeepsItsOrderAndLeavesOutOnlyTheBadRows) {
    std::vector<ServerModels::Message> history;
    for (int i = 1; i <= 300; ++i) {
        const auto id = std::to_string(i);
        // Odd ids are questions and even ids answers to the one before: 4 has parent 3, the text
        // "a4" and a token usage of 4. Every row can thus be told from its neighbours.
        history.push_back(wireMessage(
            i % 2 == 1
                ? R"({"message_id":)" + id +
                      R"(,"role":"USER","status":"FINISHED","fragments":[{"id":1,"type":"REQUEST","content":"q)" +
                      id + R"("}]})"
                : R"({"message_id":)" + id + R"(,"parent_id":)" + std::to_string(i - 1) +
                      R"(,"role":"ASSISTANT","status":"FINISHED","accumulated_token_usage":)" + id +
                      R"(,"fragments":[{"id":1,"type":"THINK","content":"t","elapsed_secs":1.5},{"id":2,"type":"RESPONSE","content":"a)" +
                      id + R"("}]})"));
    }
    auto db = open();
    runTask(db->saveSession(wireSession("long", 7, 300), history, true));
    // Covers the first and the last row, two neighbours (64 and 65) and two rows in between. The
    // two loops below break three of them each.
    const std::set<std::int64_t> broken{1, 33, 64, 65, 200, 300};
    {
        auto raw = *Storage::Database::open(folder.path() / "user-1.db");
        for (const auto id : {1, 64, 200}) {
            ASSERT_TRUE(
                raw.execute("UPDATE \"`session_long`\" SET fragments='[{' WHERE id=" + std::to_string(id)));
        }
        for (const auto id : {33, 65, 300}) {  // a text where a number belongs
            // SQLite keeps a text that is not a number even in a number column, so the update
            // succeeds and the trouble shows only when the row is read.
            ASSERT_TRUE(raw.execute("UPDATE \"`session_long`\" SET accumulatedTokenUsage='many' WHERE id=" +
                                    std::to_string(id)));
        }
    }
    const auto messages = runTask(db->loadSession("long")).second;
    ASSERT_TRUE(messages);
    // 300 rows less the 6 broken ones leave 294, which also keeps the index below within range.
    ASSERT_EQ(messages->size(), history.size() - broken.size());
    std::size_t next = 0;
    for (const auto& wire : history) {
        if (broken.contains(wire.message_id)) continue;
        // The index moves on only for rows that should have loaded: 1 is skipped, so 2 is at index
        // 0, and after 33 is skipped 34 is at index 31. A row missing or out of order shows up at
        // once as a wrong id.
        const auto& loaded = (*messages)[next++];
        ASSERT_EQ(loaded.id, wire.message_id);
        EXPECT_EQ(columnsOf(loaded), columnsOf(StoredRows::messageRow(wire))) << wire.message_id;
    }
}


// A cache the app was ended on without a word (killed, a power cut) holds part of itself only in its
// write-ahead log. Damage that leaves it readable then heals, or starts it empty, and the log says
// once what was found and what was done.
TEST_F(SingleUserDatabaseTest, ACacheThatLostPartOfItselfAfterASuddenEndSaysWhatWasFoundAndDone) {
    const auto ended = folder.path() / "ended";
    std::filesystem::create_directories(ended);
    {
        auto db = open();
        runTask(db->saveSessionList({listRow("a", "A"), listRow("b", "B")}));
        // The files as they lie while the app still has them open.
        for (const std::string suffix : {".db", ".db-wal"}) {
            // Copied while the store is still open. Closing the last connection would move the
            // log's content into the main file and remove the log, and there would be nothing left
            // to lose.
            std::filesystem::copy_file(folder.path() / ("user-1" + suffix), ended / ("x" + suffix));
        }
    }
    // With an empty log neither case below would test anything, so the test stops here.
    ASSERT_GT(std::filesystem::file_size(ended / "x.db-wal"), 0u) << "nothing was left in the log";
    // With the log whole, the two rows come back although half of the main file is gone. Without
    // the log, the main file alone has no tables, so the cache starts empty. The field said is the
    // text that the log must contain exactly once.
    const struct {
        const char* name;
        bool cutInHalf;
        bool keepLog;
        const char* said;
        std::size_t rows;
    } cases[] = {
        {"the file cut short, its log whole", true, true, "was cut short", 2},
        {"the log lost", false, false, "held no tables", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the store of this round, so the folder is removed only after that store
        // is released.
        const TemporaryFolder place;
        const auto file = place.path() / "user-2.db";
        std::filesystem::copy_file(ended / "x.db", file);
        // SQLite finds the log by the main file's name, so both copies have to be renamed alike.
        // The shared-memory file is not needed, as SQLite builds it again from the log.
        if (c.keepLog) std::filesystem::copy_file(ended / "x.db-wal", place.path() / "user-2.db-wal");
        if (c.cutInHalf) std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);

        Foundation::LogCapture log;
        auto db = SingleUserDatabase::make("user-2", place.path());
        EXPECT_EQ(runTask(db->loadSessionList()).size(), c.rows);
        // Leaves one row in both cases, whether "a" and "b" had come back or not, and shows that
        // the healed or new file takes writes.
        runTask(db->syncSessionList({listRow("c", "C")}));
        EXPECT_EQ(runTask(db->loadSessionList()).size(), 1u);
        const auto said = std::ranges::count_if(
            log.lines(), [&](const std::string& line) { return line.find(c.said) != std::string::npos; });
        // Several operations have run by now, but the message must not be repeated for each of
        // them.
        EXPECT_EQ(said, 1) << ::testing::PrintToString(log.lines());
        for (const auto& line : log.lines()) EXPECT_EQ(line.find("SingleUserDatabase."), std::string::npos) << line;
        if (c.cutInHalf) {
            // After the healing the file is again made up of whole pages of 4096 bytes.
            EXPECT_EQ(std::filesystem::file_size(file) % 4096, 0u);
        }
    }
}

}  // namespace

}  // namespace SingleUserDatabaseTests
