/*
 * Runs the typed table layer against real SQLite files, from plain round trips to damaged files
 * and a shared connection. A row type supplies a declaration, a write and a read, and values pass
 * by position, so the three must agree on column order. Most tests open test.db in the fixture's
 * folder, take a table handle, create the table, then check the rows or the kind of error that
 * comes back. Failures arrive as std::expected values, so no test catches exceptions. Where a test
 * must see what reached the disk, an inner scope drops the handles before the file is opened
 * again.
 */
#include "platform/storage/Database.hpp"

#include "tests/platform/storage/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <thread>

namespace DatabaseTests {

namespace {

using Storage::Column;
using Storage::ColumnType;
using Storage::Condition;
using Storage::Database;
using Storage::DatabaseError;
using Storage::OrderBy;
using Storage::RowReader;
using Storage::RowWriter;
using Storage::TableDeclaration;
using Storage::Value;

// A message-like row: integer key, every value kind, optional columns.
struct Note {
    std::int64_t id = 0;
    std::int64_t parentId = 0;
    std::string body;
    bool flagged = false;
    double score = 0;
    std::optional<std::string> json;
    std::optional<std::int64_t> version;
    std::optional<Value::Blob> data;

    // Compares every field, so one column lost or changed in a round trip fails the test.
    friend bool operator==(const Note&, const Note&) = default;

    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The last argument names the key column, the one by which insertOrReplace finds the
    // row to replace.
    static const TableDeclaration& declaration() {
        static const TableDeclaration declaration(
            {{"id", ColumnType::integer}, {"parentId", ColumnType::integer}, {"body", ColumnType::text},
             {"flagged", ColumnType::integer}, {"score", ColumnType::real}, {"json", ColumnType::text},
             {"version", ColumnType::integer}, {"data", ColumnType::blob}},
            "id");
        return declaration;
    }
    // The order must follow declaration(): only the position ties a value to its column.
    void write(RowWriter& writer) const {
        writer.add(id).add(parentId).add(body).add(flagged).add(score).add(json).add(version).add(data);
    }
    // Each getter takes the next column, so the statements must stay in declaration order. The
    // getters return plain values; a column that does not fit is reported through finish(), which
    // gives either the note or an error.
    static std::expected<Note, DatabaseError> read(RowReader& reader) {
        Note note;
        note.id = reader.integer();
        note.parentId = reader.integer();
        note.body = reader.text();
        note.flagged = reader.boolean();
        note.score = reader.real();
        note.json = reader.optionalText();
        note.version = reader.optionalInteger();
        note.data = reader.optionalBlob();
        return reader.finish(std::move(note));
    }
};

// A session-like row with a text key.
struct Entry {
    std::string id;
    std::string title;
    std::optional<std::int64_t> cache;

    friend bool operator==(const Entry&, const Entry&) = default;

    static const TableDeclaration& declaration() {
        static const TableDeclaration declaration(
            {{"id", ColumnType::text}, {"title", ColumnType::text}, {"cache", ColumnType::integer}}, "id");
        return declaration;
    }
    void write(RowWriter& writer) const { writer.add(id).add(title).add(cache); }
    static std::expected<Entry, DatabaseError> read(RowReader& reader) {
        // Braces evaluate their elements left to right, so the reads take id, title and cache in
        // that order. An ordinary function call would not promise this.
        Entry entry{reader.text(), reader.text(), reader.optionalInteger()};
        return reader.finish(std::move(entry));
    }
};

class DatabaseTest : public ::testing::Test {
protected:
    // Opens the same test.db on each call, so a test that drops its handles and calls this again
    // sees what was stored.
    Database open() {
        auto database = Database::open(folder.path() / "test.db");
        EXPECT_TRUE(database) << database.error().description();
        return *database;
    }
    // Outlives the locals of a test body, so databases opened there are gone before the folder
    // object is destroyed.
    TemporaryFolder folder;
};

// Derives the other fields from the id: note(3, ...) has parentId 2, flagged false and score 4.5,
// while note(2, ...) is flagged with score 3. Multiples of one half are exact in a double, so
// comparing with == is sound.
Note note(std::int64_t id, std::string body) {
    return Note{id, id - 1, std::move(body), id % 2 == 0, id * 1.5, std::nullopt, std::nullopt, std::nullopt};
}

TEST_F(DatabaseTest, RowsRoundTripEveryValueKindAndSelectFiltersOrdersAndLimits) {
    auto db = open();
    auto notes = db.table<Note>("notes");
    ASSERT_TRUE(notes.createIfNotExists());
    ASSERT_TRUE(notes.createIfNotExists());  // IF NOT EXISTS

    // The smallest key checks that no bit of a 64-bit integer is lost. The explicit length 14
    // takes in the literal's closing NUL, so the body has one NUL in the middle and one at the
    // end; text cut at a NUL would come back shorter.
    const Note full{std::numeric_limits<std::int64_t>::min(), 7, std::string("nul\0inside \xc3\xa9", 14), true, -0.25,
                    R"({"a":[1,2]})", 42, Value::Blob{0, 1, 255}};
    // Inserted out of order, so the sorted results below cannot come from insertion order.
    std::vector<Note> rows{note(3, "three"), full, note(1, "one"), note(2, "two")};
    ASSERT_TRUE(notes.insertOrReplace(rows));

    auto all = notes.select();
    ASSERT_TRUE(all) << all.error().description();
    EXPECT_EQ(all->size(), 4u);

    auto loaded = notes.selectOne(Condition::equal("id", full.id));
    // There are two layers to check: the outer one says the query worked, the inner one that a row
    // was found.
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ(**loaded, full);

    const std::vector<OrderBy> byIdDescending{{"id", false}};
    // Id 99 matches no row and note 2 is flagged, which leaves 3 and 1, in that order because
    // false asks for descending.
    auto some = notes.select(Condition::in("id", {1, 2, 3, 99}) && Condition::equal("flagged", false), byIdDescending);
    ASSERT_TRUE(some);
    ASSERT_EQ(some->size(), 2u);
    EXPECT_EQ((*some)[0], note(3, "three"));
    EXPECT_EQ((*some)[1], note(1, "one"));

    const std::vector<OrderBy> byBody{{"body", true}};
    // By body the order is nul..., one, three, two, so a limit of 2 keeps the first two. The limit
    // must apply after the sort.
    auto first = notes.select(std::nullopt, byBody, 2);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ((*first)[0].body, std::string("nul\0inside \xc3\xa9", 14));
    EXPECT_EQ((*first)[1].body, "one");

    // An empty list matches no row; it must neither fail as SQL nor drop the condition and return
    // all four.
    EXPECT_EQ(notes.select(Condition::in("id", {}))->size(), 0u);
    // A row that is not there is a successful result holding an empty optional, not an error.
    EXPECT_FALSE(notes.selectOne(Condition::equal("id", 1000)).value().has_value());
}

TEST_F(DatabaseTest, ValuesAreBoundNeverSpliced) {
    auto db = open();
    auto entries = db.table<Entry>("entries");
    ASSERT_TRUE(entries.createIfNotExists());
    // Holds each kind of quote plus a bracket, a semicolon and a comment mark, so pasted into SQL
    // it would end the statement and drop the table. As a bound value it must come back unchanged,
    // both as key and as title.
    const std::string hostile = "x'); DROP TABLE entries; --\"`";
    ASSERT_TRUE(entries.insertOrReplace(Entry{hostile, hostile, 1}));
    auto loaded = entries.selectOne(Condition::equal("id", hostile));
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->title, hostile);
    EXPECT_TRUE(db.tableExists("entries").value());
}

TEST_F(DatabaseTest, InsertOrReplaceOfListedColumnsEmptiesTheOthersWhileInsertOrUpdateKeepsThem) {
    auto db = open();
    auto entries = db.table<Entry>("entries");
    ASSERT_TRUE(entries.createIfNotExists());
    const std::vector<Entry> stored{{"a", "old a", 10}, {"b", "old b", 20}};
    ASSERT_TRUE(entries.insertOrReplace(stored));

    const std::vector<std::string> listed{"id", "title"};
    // The cache value 99 must not be stored, since cache is not listed. Replacing removes the old
    // row first, so the old 10 is lost as well and cache reads back as null.
    const std::vector<Entry> replaceA{{"a", "new a", 99}};
    ASSERT_TRUE(entries.insertOrReplace(replaceA, listed));
    EXPECT_EQ(entries.selectOne(Condition::equal("id", "a"))->value(), (Entry{"a", "new a", std::nullopt}));

    // Row b exists, so its title changes and its cache stays 20. Row c does not, so it is inserted
    // with a null cache. In neither case does the unlisted 99 arrive.
    const std::vector<Entry> updateB{{"b", "new b", 99}, {"c", "new c", 99}};
    ASSERT_TRUE(entries.insertOrUpdate(updateB, listed));
    EXPECT_EQ(entries.selectOne(Condition::equal("id", "b"))->value(), (Entry{"b", "new b", 20}));
    EXPECT_EQ(entries.selectOne(Condition::equal("id", "c"))->value(), (Entry{"c", "new c", std::nullopt}));

    // Without the key column there is nothing to match an existing row by, so the list is refused.
    // An unknown column gives the same error kind.
    const std::vector<std::string> withoutKey{"title"};
    EXPECT_EQ(entries.insertOrUpdate(updateB, withoutKey).error().kind, DatabaseError::Kind::invalidIdentifier);
    const std::vector<std::string> unknown{"id", "nope"};
    EXPECT_EQ(entries.insertOrReplace(updateB, unknown).error().kind, DatabaseError::Kind::invalidIdentifier);
}

TEST_F(DatabaseTest, UpdateSetsListedColumnsOnMatchingRowsUpToTheLimit) {
    auto db = open();
    auto entries = db.table<Entry>("entries");
    ASSERT_TRUE(entries.createIfNotExists());
    const std::vector<Entry> stored{{"a", "same", 1}, {"b", "same", 2}, {"c", "other", 3}};
    ASSERT_TRUE(entries.insertOrReplace(stored));

    const std::vector<std::string> title{"title"};
    // Only the title is taken from the Entry; its id and cache are ignored, so the row keeps key c
    // and cache 3. The result is the number of rows changed.
    EXPECT_EQ(entries.update(title, Entry{"ignored", "renamed", 0}, Condition::equal("id", "c"), 1).value(), 1);
    EXPECT_EQ(entries.selectOne(Condition::equal("id", "c"))->value(), (Entry{"c", "renamed", 3}));

    const std::vector<Value> values{Value("limited")};
    // Rows a and b both match, but the limit lets one change. That leaves a single match for the
    // unlimited call below, which therefore also returns 1.
    EXPECT_EQ(entries.update(title, values, Condition::equal("title", "same"), 1).value(), 1);
    EXPECT_EQ(entries.select(Condition::equal("title", "limited"))->size(), 1u);
    EXPECT_EQ(entries.update(title, values, Condition::equal("title", "same")).value(), 1);
    EXPECT_EQ(entries.update(title, values, Condition::equal("id", "missing"), 1).value(), 0);

    const std::vector<std::string> two{"title", "cache"};
    // The lists pair up by position, so two columns with one value are refused.
    const std::vector<Value> oneValue{Value("x")};
    EXPECT_FALSE(entries.update(two, oneValue, Condition::equal("id", "a")));
}

TEST_F(DatabaseTest, DeleteAndDropIfExists) {
    auto db = open();
    auto entries = db.table<Entry>("entries");
    ASSERT_TRUE(entries.createIfNotExists());
    const std::vector<Entry> stored{{"a", "", 1}, {"b", "", 2}, {"c", "", 3}};
    ASSERT_TRUE(entries.insertOrReplace(stored));
    // Counts rows deleted, not keys given: zz matches nothing, so the result is 2.
    EXPECT_EQ(entries.remove(Condition::in("id", {"a", "c", "zz"})).value(), 2);
    // Without a condition every remaining row goes, which here is just b.
    EXPECT_EQ(entries.remove().value(), 1);
    EXPECT_TRUE(entries.select()->empty());

    ASSERT_TRUE(entries.dropIfExists());
    // The second drop finds no table and must still succeed.
    ASSERT_TRUE(entries.dropIfExists());
    EXPECT_FALSE(db.tableExists("entries").value());
    // The handle outlives its table; using it then gives an SQL error and leaves the handle usable
    // once the table is back.
    EXPECT_EQ(entries.select().error().kind, DatabaseError::Kind::sqlError);
    // A dropped table can be made again; no stale statement survives.
    ASSERT_TRUE(entries.createIfNotExists());
    EXPECT_TRUE(entries.select()->empty());
}

TEST_F(DatabaseTest, TransactionsCommitRollBackAndNestAsSavepoints) {
    {
        // The handles live in this scope, so the check after it reads from a new connection what
        // was really committed.
        auto db = open();
        auto entries = db.table<Entry>("entries");
        ASSERT_TRUE(entries.createIfNotExists());
        // The callback's result decides the outcome: {} commits and an error rolls back.
        ASSERT_TRUE(db.transaction([&]() -> std::expected<void, DatabaseError> {
            EXPECT_TRUE(db.inTransaction());
            if (auto r = entries.insertOrReplace(Entry{"kept", "", 1}); !r) return r;
            // A failing inner transaction undoes only its own writes.
            auto inner = db.transaction([&]() -> std::expected<void, DatabaseError> {
                if (auto r = entries.insertOrReplace(Entry{"inner", "", 2}); !r) return r;
                return std::unexpected(DatabaseError{DatabaseError::Kind::other, 0, "inner fails"});
            });
            EXPECT_FALSE(inner);
            // The outer callback does not pass the inner error on, so kept is committed although
            // the write of inner was undone.
            return {};
        }));
        EXPECT_FALSE(db.inTransaction());

        auto failed = db.transaction([&]() -> std::expected<void, DatabaseError> {
            if (auto r = entries.insertOrReplace(Entry{"lost", "", 3}); !r) return r;
            // insertOrReplace has the callback's own result type and can be returned as it is;
            // remove yields a count, so its error has to be wrapped again.
            if (auto r = entries.remove(Condition::equal("id", "kept")); !r) return std::unexpected(r.error());
            // No column is called nope, so this query fails after lost was added and kept removed.
            // The rollback has to undo both.
            auto bad = entries.select(Condition::equal("nope", 1));
            if (!bad) return std::unexpected(bad.error());
            return {};
        });
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().kind, DatabaseError::Kind::sqlError);
    }
    auto reopened = open();
    auto rows = reopened.table<Entry>("entries").select();
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<Entry>{{"kept", "", 1}}));
}

TEST_F(DatabaseTest, TableNamesFromOutsideIdsStayOneQuotedName) {
    auto db = open();
    auto victim = db.table<Entry>("victim");
    ASSERT_TRUE(victim.createIfNotExists());
    ASSERT_TRUE(victim.insertOrReplace(Entry{"v", "still here", 1}));

    // Covers each quote character alone and inside a name, blanks, statement endings and text
    // outside ASCII. A name quoted without care for its own quotes would end early on some of
    // these.
    const std::vector<std::string> ids{"abc", "a`b", "`", "a\"b", "\"", "a'b", "a;b", "a b", " ",
                                       "x\"; DROP TABLE \"victim\"; --", "x`; DROP TABLE victim; --",
                                       "x'); DROP TABLE victim; --", "\xe4\xbc\x9a\xe8\xaf\x9d"};
    for (const auto& id : ids) {
        // The backticks belong to the name handed over, so the id a`b gives `session_a`b`, with a
        // third backtick in the middle.
        const std::string name = "`session_" + id + "`";
        auto table = db.table<Entry>(name);
        ASSERT_TRUE(table.createIfNotExists()) << id;
        ASSERT_TRUE(table.insertOrReplace(Entry{id, "row of " + id, 1})) << id;
        EXPECT_TRUE(db.tableExists(name).value()) << id;
        auto rows = table.select();
        ASSERT_TRUE(rows) << id;
        // Each table must hold exactly its own row. If two ids led to one table, the second would
        // find the first one's row there too, as their keys differ.
        EXPECT_EQ(*rows, (std::vector<Entry>{{id, "row of " + id, 1}})) << id;
        const std::vector<std::string> title{"title"};
        const std::vector<Value> renamed{Value("renamed")};
        EXPECT_EQ(table.update(title, renamed, Condition::equal("id", id), 1).value(), 1) << id;
    }
    // Runs once all the tables exist, so a drop that hit some other session's table would show up
    // as a failed select in a later round.
    for (const auto& id : ids) {
        const std::string name = "`session_" + id + "`";
        EXPECT_EQ(db.table<Entry>(name).select()->front().title, "renamed") << id;
        ASSERT_TRUE(db.dropTable(name)) << id;
        EXPECT_FALSE(db.tableExists(name).value()) << id;
    }
    EXPECT_EQ(victim.select()->size(), 1u);

    // The explicit length keeps the NUL inside the name. SQLite stops reading SQL text at a NUL,
    // so such a name cannot be written in a statement and is refused with invalidIdentifier.
    auto withNul = db.table<Entry>(std::string("a\0b", 3));
    EXPECT_EQ(withNul.createIfNotExists().error().kind, DatabaseError::Kind::invalidIdentifier);
    EXPECT_EQ(withNul.select().error().kind, DatabaseError::Kind::invalidIdentifier);
    EXPECT_EQ(withNul.dropIfExists().error().kind, DatabaseError::Kind::invalidIdentifier);
    // Column names in a condition become part of the SQL just as table names do, so a NUL is
    // refused there too.
    EXPECT_FALSE(victim.select(Condition::equal(std::string("i\0d", 3), 1)));
}

TEST_F(DatabaseTest, RowsThatNoLongerFitTheirTypeAreTypedErrors) {
    auto db = open();
    auto entries = db.table<Entry>("entries");
    ASSERT_TRUE(entries.createIfNotExists());
    // Value() binds null. The table accepts a null title, but Entry::title is not optional, so the
    // row can be stored and not read; the message must name the column.
    const std::vector<Value> nullTitle{Value("a"), Value()};
    ASSERT_TRUE(db.execute(R"(INSERT INTO entries(id, title) VALUES(?, ?))", nullTitle));
    auto rows = entries.select();
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().kind, DatabaseError::Kind::unreadableRow);
    EXPECT_NE(rows.error().message.find("title"), std::string::npos);

    // SQLite does not enforce column types, so an integer column can hold text. An optional column
    // accepts null, but not a value of the wrong type.
    ASSERT_TRUE(db.execute("UPDATE entries SET title = 'ok', cache = 'text'"));
    EXPECT_EQ(entries.select().error().kind, DatabaseError::Kind::unreadableRow);
    // A real number without a fraction still reads as the integer 5.
    ASSERT_TRUE(db.execute("UPDATE entries SET cache = 5.0"));
    EXPECT_EQ(entries.select().value(), (std::vector<Entry>{{"a", "ok", 5}}));

    // One call takes one statement. The text after the first makes the call fail, and the table
    // must still be there.
    EXPECT_EQ(db.execute("SELECT 1; DROP TABLE entries").error().kind, DatabaseError::Kind::sqlError);
    EXPECT_TRUE(db.tableExists("entries").value());
}

TEST_F(DatabaseTest, ManyTablesOutgrowTheStatementCache) {
    auto db = open();
    // Each table name makes its own SQL text, so 300 tables need many prepared statements, and the
    // second round returns to tables whose statements may have been evicted. Table t5 holds 5 and
    // then 6, so a statement used for the wrong table or an old row would show. Key k is the same
    // in both rounds, which keeps one row per table.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            auto table = db.table<Entry>("t" + std::to_string(i));
            ASSERT_TRUE(table.createIfNotExists());
            ASSERT_TRUE(table.insertOrReplace(Entry{"k", std::to_string(i + round), 1}));
            ASSERT_EQ(table.select()->front().title, std::to_string(i + round));
        }
    }
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(DatabaseTest, UnopenableOrForeignFilesGiveTypedErrors) {
    std::filesystem::create_directories(folder.path() / "a-folder");
    // One file has no SQLite header at all; the other begins like one but ends long before the 100
    // bytes a header takes. Both must count as foreign.
    writeFile(folder.path() / "garbage.db", std::string(8192, 'x'));
    writeFile(folder.path() / "short.db", "SQLite format 3");

    struct Case {
        std::filesystem::path path;
        DatabaseError::Kind kind;
    };
    // A missing parent folder is not created: opening fails with cannotOpen, just as it does for a
    // path that is a folder.
    for (const auto& [path, kind] : std::vector<Case>{
             {folder.path() / "missing-folder" / "x.db", DatabaseError::Kind::cannotOpen},
             {folder.path() / "a-folder", DatabaseError::Kind::cannotOpen},
             {folder.path() / "garbage.db", DatabaseError::Kind::notADatabase},
             {folder.path() / "short.db", DatabaseError::Kind::notADatabase}}) {
        auto database = Database::open(path);
        ASSERT_FALSE(database) << path;
        EXPECT_EQ(database.error().kind, kind) << path << " " << database.error().description();
    }
    // SQLite treats an empty file as a new, empty database, so this one opens.
    writeFile(folder.path() / "empty.db", "");
    EXPECT_TRUE(Database::open(folder.path() / "empty.db"));
}

TEST_F(DatabaseTest, DamagedPagesGiveErrorsNotCrashes) {
    const auto path = folder.path() / "test.db";
    {
        auto db = open();
        // Leaves write-ahead logging, so that the rows are in test.db itself. Otherwise they could
        // sit in a separate log and the damage below would miss them.
        ASSERT_TRUE(db.execute("PRAGMA journal_mode=DELETE"));
        auto notes = db.table<Note>("notes");
        ASSERT_TRUE(notes.createIfNotExists());
        std::vector<Note> rows;
        // 500 bodies of 200 bytes are 100,000 bytes, so the table reaches well past the part of
        // the file that is kept.
        for (int i = 0; i < 500; ++i) rows.push_back(note(i, std::string(200, 'a' + i % 26)));
        ASSERT_TRUE(notes.insertOrReplace(rows));
    }
    // Keep the 100-byte header, scribble over every page after the first.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 8192u);
    // A fixed pattern rather than random bytes, so each run damages the file alike: from offset
    // 4096 the values go 0, 239, 222 and so on.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) & 0xff);
    writeFile(path, bytes);

    auto db = Database::open(path);
    // The damage may be noticed on opening already. That is a pass too, provided the error has a
    // specific kind.
    if (!db) {
        EXPECT_NE(db.error().kind, DatabaseError::Kind::other) << db.error().description();
        return;
    }
    auto notes = db->table<Note>("notes");
    auto rows = notes.select();
    EXPECT_FALSE(rows);
    // The insert may fail or succeed, depending on the pages it touches. What must not happen is
    // that it succeeds and the whole table then reads as if intact.
    EXPECT_FALSE(notes.insertOrReplace(note(1000, "after damage")) && notes.select());
    // The same holds for emptying the table: the removal, or the read after it, has to report the
    // damage.
    auto removed = db->transaction([&]() -> std::expected<void, DatabaseError> {
        if (auto r = notes.remove(); !r) return std::unexpected(r.error());
        return {};
    });
    EXPECT_FALSE(removed && notes.select());
}

TEST_F(DatabaseTest, ThreadsSharingOneConnectionRunOneOperationOrTransactionAtATime) {
    auto table = [&] {
        auto db = open();  // the table handle keeps the connection open
        auto entries = db.table<Entry>("entries");
        // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a lambda returning
        // the table cannot do.
        EXPECT_TRUE(entries.createIfNotExists());
        return entries;
    }();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The table is shared by reference and outlives the threads, which are joined below; t is
        // copied because the loop changes it.
        threads.emplace_back([&table, t] {
            for (int i = 0; i < 50; ++i) {
                // The thread number keeps ids apart, as in 2-17, so the threads never replace each
                // other's rows and 4 times 50 rows must remain.
                const std::string id = std::to_string(t) + "-" + std::to_string(i);
                // Insert and update form one unit. Statements of another thread slipping in
                // between could end up in this transaction and share its fate.
                auto done = table.database().transaction([&]() -> std::expected<void, DatabaseError> {
                    if (auto r = table.insertOrReplace(Entry{id, "first", 1}); !r) return r;
                    const std::vector<std::string> title{"title"};
                    const std::vector<Value> second{Value("second")};
                    if (auto r = table.update(title, second, Condition::equal("id", id), 1); !r) {
                        return std::unexpected(r.error());
                    }
                    return {};
                });
                ASSERT_TRUE(done) << done.error().description();
                ASSERT_EQ(table.selectOne(Condition::equal("id", id))->value().title, "second");
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(table.select()->size(), 200u);
    EXPECT_EQ(table.select(Condition::equal("title", "first"))->size(), 0u);
}

// A row type whose write() forgets a column.
struct ShortRow {
    std::string id;
    // Borrows the three-column declaration, so write() below comes two values short.
    static const TableDeclaration& declaration() { return Entry::declaration(); }
    void write(RowWriter& writer) const { writer.add(id); }
    static std::expected<ShortRow, DatabaseError> read(RowReader& reader) {
        ShortRow row{reader.text()};
        return reader.finish(std::move(row));
    }
};

TEST_F(DatabaseTest, ARowThatWritesTooFewValuesIsRefusedAndNothingIsWritten) {
    auto db = open();
    ASSERT_TRUE(db.table<Entry>("entries").createIfNotExists());
    const std::vector<ShortRow> rows{{"a"}, {"b"}};
    EXPECT_EQ(db.table<ShortRow>("entries").insertOrReplace(rows).error().kind, DatabaseError::Kind::other);
    // Both handles name the same table, so the Entry handle can show that neither row arrived.
    EXPECT_TRUE(db.table<Entry>("entries").select()->empty());
}

}  // namespace

}  // namespace DatabaseTests

namespace DatabaseTests {

// The cache must never live in its write-ahead log: the log goes back into the file once it passes a
// megabyte, and its file is cut back, however much is written between two checkpoints; checkpoint()
// writes it all back at once, so the file alone is then the whole database.
TEST_F(DatabaseTest, TheWriteAheadLogStaysSmallAndACheckpointLeavesTheFileWhole) {
    auto db = open();
    auto notes = db.table<Note>("notes");
    ASSERT_TRUE(notes.createIfNotExists());
    // SQLite keeps the log beside the database, under its name with -wal added.
    const auto log = folder.path() / "test.db-wal";
    std::uintmax_t largest = 0;
    // The bodies alone come to 3,000,000 bytes, about twice the limit checked below, so a log that
    // was never written back would exceed it. The size is taken after every insert to catch the
    // peak, not just the final state.
    for (std::int64_t i = 1; i <= 1500; ++i) {
        ASSERT_TRUE(notes.insertOrReplace(note(i, std::string(2000, 'n'))));
        largest = std::max(largest, std::filesystem::file_size(log));
    }
    // The limit is 1,572,864 bytes, half a megabyte above the point where the log is written back,
    // which leaves room for the write that crosses it.
    EXPECT_LT(largest, std::uintmax_t{1536} << 10) << "the log outgrew its checkpoints";

    ASSERT_TRUE(db.checkpoint());
    // The log file still exists while the connection is open, but has been cut to nothing.
    EXPECT_EQ(std::filesystem::file_size(log), 0u);
    const auto copy = folder.path() / "copy.db";
    // Copies the database without its log, so any row found only in the log would be missing from
    // the copy.
    std::filesystem::copy_file(folder.path() / "test.db", copy);
    auto alone = Database::open(copy);
    ASSERT_TRUE(alone);
    const auto copied = alone->table<Note>("notes").select();
    ASSERT_TRUE(copied) << copied.error().description();
    EXPECT_EQ(copied->size(), 1500u);
}

}  // namespace DatabaseTests
