#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/storage/Keychain.hpp"
#include "src/storage/AppDatabase.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"
#include "tests/storage/StorageTestSupport.hpp"

// The tables as SQLite itself describes them once the app has made them: other builds, and the
// tools that read a user's files, rely on these column names, orders and types, and on the primary
// key being the one constraint.
namespace StoredSchemaTests {

namespace {

struct Column {
    std::string name;
    // The declared type as SQLite keeps it, so INT and INTEGER count as different here.
    std::string type;
    // Comparing whole vectors of columns checks their order too, and the stream operator lets
    // GoogleTest print a mismatch as "id TEXT".
    bool operator==(const Column&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Column& c) { return out << c.name << " " << c.type; }
};

// What SQLite reports of one table: its columns in order, and every deviation from "a primary key on
// id and nothing else" it finds, as readable lines.
struct Schema {
    std::vector<Column> columns;
    std::vector<std::string> extras;
};

class Connection {
  public:
    explicit Connection(const std::filesystem::path& file) {
        // Without the create flag a missing file is an error here, instead of becoming a new empty
        // database.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file;
        }
    }
    // SQLite usually hands back a handle even when opening fails, and it has to be closed too;
    // closing null does nothing. A close succeeds only once every statement is finalized, which
    // rows() does before it returns.
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Rows of a query without parameters, each column as text ("NULL" for a null).
    std::vector<std::vector<std::string>> rows(const std::string& sql) const {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // The text belongs to the statement and lasts only until the next step or
                // finalize, so it is copied into the row at once.
                const auto* text = sqlite3_column_text(statement, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return out;
    }

    Schema schema(const std::string& table) const {
        Schema schema;
        const std::string quoted = "'" + table + "'";
        // cid, name, type, notnull, dflt_value, pk
        for (const auto& row : rows("PRAGMA table_info(" + quoted + ")")) {
            schema.columns.push_back({row[1], row[2]});
            if (row[3] != "0") schema.extras.push_back(row[1] + " is NOT NULL");
            if (row[4] != "NULL") schema.extras.push_back(row[1] + " has a default");
            // pk is the column's position in the key, counted from 1, or 0 outside it. A key of
            // (id, title) gives title 2, reported here; a key of (title, id) gives title 1 and id
            // 2, so both this check and the next one report.
            if (row[5] != "0" && row[1] != "id") schema.extras.push_back(row[1] + " is in the primary key");
            if (row[1] == "id" && row[5] != "1") schema.extras.push_back("id is not the primary key");
            const char* collation = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            // table_info gives neither the collation nor auto-increment, so they are asked for
            // column by column. The type is passed as null because the row already holds it.
            sqlite3_table_column_metadata(db_, "main", table.c_str(), row[1].c_str(), nullptr, &collation,
                                          &notNull, &primaryKey, &autoIncrement);
            // BINARY is SQLite's default collation, so only another one counts as a deviation.
            if (collation && std::string(collation) != "BINARY") schema.extras.push_back(row[1] + " has a collation");
            if (autoIncrement) schema.extras.push_back(row[1] + " auto-increments");
        }
        // seq, name, unique, origin ("pk" for the primary key's own index), partial
        for (const auto& row : rows("PRAGMA index_list(" + quoted + ")")) {
            // A TEXT primary key brings an automatic index of origin "pk", which is accepted.
            // Origin "u" comes from a UNIQUE constraint and "c" from CREATE INDEX; both are
            // reported.
            if (row[3] != "pk") schema.extras.push_back("index " + row[1] + " (" + row[3] + ")");
        }
        if (!rows("PRAGMA foreign_key_list(" + quoted + ")").empty()) schema.extras.push_back("a foreign key");
        for (const auto& row : rows("SELECT sql FROM sqlite_master WHERE type='table' AND name=" + quoted)) {
            for (const char* word : {"CHECK", "UNIQUE", "CONFLICT", "WITHOUT ROWID"}) {
                if (row[0].find(word) != std::string::npos) schema.extras.push_back(std::string("declares ") + word);
            }
        }
        return schema;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace

TEST(StoredSchema, EveryTableHasItsColumnsInOrderAndOnlyThePrimaryKey) {
    TemporaryFolder folder;
    const auto appFile = folder.path() / "vantorel_chat.db";
    (void)AppDatabase::open(appFile, std::make_shared<Crypto::CredentialProtector>(
                                         Storage::Keychain(folder.path() / "Keychain"), "svc", "tokenKey"));
    {
        auto db = SingleUserDatabase::make("user-1", folder.path());
        ServerModels::Session session;
        session.id = "s1";
        // Waits for the save to finish, so the table for session s1 exists before the file is
        // inspected.
        runTask(db->saveSession(session, {}, true));
    }

    struct Expected {
        std::filesystem::path file;
        std::string table;
        std::vector<Column> columns;
    };
    const std::vector<Expected> tables{
        {appFile,
         "app_user_info",
         {{"id", "TEXT"},
          {"token", "TEXT"},
          {"email", "TEXT"},
          {"mobile", "TEXT"},
          {"idProfile", "TEXT"},
          {"idProfiles", "TEXT"},
          {"chat", "TEXT"}}},
        {folder.path() / "user-1.db",
         "chat_session_list",
         {{"id", "TEXT"},
          {"title", "TEXT"},
          {"pinned", "INTEGER"},
          {"createdAt", "REAL"},
          {"updatedAt", "REAL"},
          {"cacheVersion", "INTEGER"},
          {"currentMessageId", "INTEGER"},
          {"schemaVersion", "INTEGER"},
          {"seqId", "INTEGER"}}},
        {folder.path() / "user-1.db",
         "`session_s1`",
         {{"id", "INTEGER"},
          {"parentId", "INTEGER"},
          {"conversationMode", "TEXT"},
          {"role", "TEXT"},
          {"files", "TEXT"},
          {"thinkEnable", "INTEGER"},
          {"fragments", "TEXT"},
          {"status", "TEXT"},
          {"accumulatedTokenUsage", "INTEGER"},
          {"banEdit", "INTEGER"},
          {"banRegenerate", "INTEGER"},
          {"tips", "TEXT"},
          {"searchEnable", "INTEGER"}}},
    };
    for (const auto& expected : tables) {
        // All tables share the assertions below, so the trace tells which one failed.
        SCOPED_TRACE(expected.table);
        const Connection connection(expected.file);
        const auto schema = connection.schema(expected.table);
        EXPECT_EQ(schema.columns, expected.columns);
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the deviations themselves.
        EXPECT_EQ(schema.extras, std::vector<std::string>{});
    }
}

}  // namespace StoredSchemaTests
