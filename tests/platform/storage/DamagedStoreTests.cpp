// Stores whose files were damaged on disk: the healing opens set them aside and start anew, the
// plain opens give a typed error, and a sound file is never taken for a damaged one.
#include "platform/foundation/Log.hpp"
#include "platform/foundation/StorageTrouble.hpp"
#include "platform/storage/Database.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "tests/platform/storage/DamagedFiles.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace DamagedStoreTests {

namespace {

using Storage::Database;
using Storage::DatabaseError;
using Storage::KeyValueError;
using Storage::KeyValueStore;
using Storage::Value;
using Bytes = KeyValueStore::Bytes;

Bytes bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string body(int i) {
    return "row " + std::to_string(i) + " " + std::string(400, static_cast<char>('a' + i % 26));
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
}

void insertRows(sqlite3* db, int from, int to) {
    exec(db, "BEGIN");
    for (int i = from; i < to; ++i) {
        exec(db, "INSERT INTO notes(id, body) VALUES(" + std::to_string(i) + ", '" + body(i) + "')");
    }
    exec(db, "COMMIT");
}

// A database left as a crash leaves it: rows 0..99 in the file, rows 100..199 only in its
// write-ahead log.
void writeCrashedDatabase(const std::filesystem::path& path) {
    const auto scratch = path.parent_path() / "scratch.db";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.c_str(), &raw), SQLITE_OK);
    exec(raw, "PRAGMA journal_mode=WAL");
    exec(raw, "PRAGMA wal_autocheckpoint=0");
    exec(raw, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT)");
    insertRows(raw, 0, 100);
    exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)");
    insertRows(raw, 100, 200);
    std::filesystem::copy_file(scratch, path);
    std::filesystem::copy_file(scratch.string() + "-wal", path.string() + "-wal");
    sqlite3_close(raw);
}

// Rows 0..199 with an index on their bodies, and row 200 the index does not hold: every page is sound,
// but changing that row fails.
void writeDatabaseWithRowMissingFromIndex(const std::filesystem::path& path) {
    const auto step = [&](const std::string& sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        exec(raw, "PRAGMA writable_schema=ON");
        exec(raw, sql);
        sqlite3_close(raw);
    };
    step("CREATE INDEX notes_body ON notes(body)");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT rootpage FROM sqlite_master WHERE name = 'notes_body'", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const auto root = std::to_string(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(raw);
    // Each step is its own connection, so that each reads the schema the one before left.
    step("DELETE FROM sqlite_master WHERE name = 'notes_body'");
    step("INSERT INTO notes(id, body) VALUES(200, '" + body(200) + "')");
    step("INSERT INTO sqlite_master VALUES('index', 'notes_body', 'notes', " + root +
         ", 'CREATE INDEX notes_body ON notes(body)')");
}

// A file shut down cleanly whose header names a write format the engine does not know, over the given
// read format (1: a rollback journal, 2: write-ahead logging).
void writeUnknownWriteFormat(const std::filesystem::path& path, char readFormat) {
    std::filesystem::remove(path.string() + "-wal");
    auto bytes = DamagedFiles::readAll(path);
    bytes[18] = static_cast<char>(0xf8);
    bytes[19] = readFormat;
    DamagedFiles::writeAll(path, bytes);
}

std::int64_t rowCount(Database& db) {
    std::int64_t count = -1;
    auto rows = db.execute("CREATE TABLE IF NOT EXISTS notes(id INTEGER PRIMARY KEY, body TEXT)");
    EXPECT_TRUE(rows) << rows.error().description();
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(db.path().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(raw, "SELECT count(*) FROM notes", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(raw);
    return count;
}

struct DatabaseDamage {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    std::size_t setAside;    // files kept aside when the file could not be trusted and a new one was made
    std::int64_t rowsAfter;  // what the opened database then holds
};

class DamagedDatabase : public ::testing::TestWithParam<DatabaseDamage> {};

TEST_P(DamagedDatabase, IsSetAsideAndMadeAnewOrOpensAsItWasLastWhole) {
    TemporaryFolder folder;
    const auto path = folder.path() / "user.db";
    writeCrashedDatabase(path);
    GetParam().damage(path);

    Foundation::LogCapture log;
    Foundation::resetStorageTroubleForTesting();
    auto db = Database::openHealing(path);
    ASSERT_TRUE(db) << db.error().description();
    EXPECT_FALSE(log.contains("cannot be written")) << "a damaged file is not a read-only folder";
    EXPECT_EQ(rowCount(*db), GetParam().rowsAfter);
    // The new or kept database takes writes, to its kept rows too, and passes its check on the next launch.
    ASSERT_TRUE(db->execute("UPDATE notes SET body = body || ''"));
    ASSERT_TRUE(db->execute("INSERT INTO notes(id, body) VALUES(?, ?)",
                            std::vector<Value>{Value(1000), Value("after")}));
    const auto aside = DamagedFiles::namesStartingWith(folder.path(), "user.db.damaged-");
    if (GetParam().setAside > 0) {
        ASSERT_EQ(aside.size(), GetParam().setAside) << "the file, and its log when it had one";
        if (aside.size() > 1) {
            EXPECT_TRUE(aside[1].ends_with("-wal")) << aside[1];
        }
        EXPECT_TRUE(log.contains("kept as " + aside[0] + " and made anew"));
    } else {
        EXPECT_TRUE(aside.empty());
        EXPECT_FALSE(log.contains("made anew"));
    }
    db = std::unexpected(DatabaseError{});
    log.clear();
    auto again = Database::openHealing(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(rowCount(*again), GetParam().rowsAfter + 1);
    EXPECT_FALSE(log.contains("made anew"));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedDatabase,
    ::testing::Values(
        // A file shut down cleanly (no log left), its header damaged.
        DatabaseDamage{"header",
                       [](const auto& path) {
                           std::filesystem::remove(path.string() + "-wal");
                           DamagedFiles::scribble(path, 0, 16);
                       },
                       1, 0},
        // A header whose schema format is none the engine knows: it reads the schema as an SQL error,
        // not as damage, and the file was left to fail at every launch. (The engine has made the file
        // an empty log by then, which goes along.)
        DatabaseDamage{"schema_format",
                       [](const auto& path) {
                           std::filesystem::remove(path.string() + "-wal");
                           auto bytes = DamagedFiles::readAll(path);
                           DamagedFiles::putBigEndian32(bytes, 44, 0x20666f72);
                           DamagedFiles::writeAll(path, bytes);
                       },
                       2, 0},
        // A header whose write format is none the engine knows: it reads the file but refuses every write,
        // which was taken for a read-only folder and left the file unwritable for good. (The engine's empty
        // log goes along.)
        DatabaseDamage{"write_format", [](const auto& path) { writeUnknownWriteFormat(path, 2); }, 2, 0},
        // The same in a file kept with a rollback journal, which the open would turn to write-ahead logging.
        DatabaseDamage{"write_format_journal", [](const auto& path) { writeUnknownWriteFormat(path, 1); }, 1, 0},
        // A page of rows in the middle of the file: only the check of every page finds it.
        DatabaseDamage{"page",
                       [](const auto& path) {
                           const auto page = DamagedFiles::pageHolding(path, "row 50 ", 4096, 2);
                           ASSERT_TRUE(page);
                           DamagedFiles::scribble(path, *page * 4096, 4096);
                       },
                       2, 0},
        // A page damaged before the log wrote it: its checksum holds, so the log hands it on.
        DatabaseDamage{
            "logged page",
            [](const auto& path) { ASSERT_TRUE(DamagedFiles::damageWalFrame(path.string() + "-wal", true)); },
            2, 0},
        // A torn write to the log: the engine drops the transaction it belonged to, and the file is whole.
        DatabaseDamage{"torn log",
                       [](const auto& path) {
                           ASSERT_TRUE(DamagedFiles::damageWalFrame(path.string() + "-wal", false));
                       },
                       0, 100},
        // An index that lacks a row: every page passes, and the rows are all there to build it again from.
        DatabaseDamage{"index", [](const auto& path) { writeDatabaseWithRowMissingFromIndex(path); }, 0, 201},
        DatabaseDamage{"none", [](const auto&) {}, 0, 200}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(DamagedDatabase, OnlyTheNewestDamagedCopyIsKept) {
    TemporaryFolder folder;
    const auto path = folder.path() / "app.db";
    DamagedFiles::writeAll(folder.path() / "app.db.damaged-20200101T000000Z", "an older copy");
    DamagedFiles::writeAll(folder.path() / "app.db.damaged-20200101T000000Z-wal", "its log");
    DamagedFiles::writeAll(folder.path() / "app.dbx.damaged-20200101T000000Z", "another file's copy");
    DamagedFiles::writeAll(path, std::string(8192, 'x'));
    ASSERT_TRUE(Database::openHealing(path));
    const auto aside = DamagedFiles::namesStartingWith(folder.path(), "app.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(DamagedFiles::readAll(folder.path() / aside[0]), std::string(8192, 'x'));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "app.dbx.damaged-20200101T000000Z"));
}

// A name too long to take the damaged copy's suffix: the damaged file goes, and the store starts again.
TEST(DamagedDatabase, AFileWhoseNameLeavesNoRoomForACopyIsRemovedAndMadeAnew) {
    TemporaryFolder folder;
    const auto path = folder.path() / (std::string(236, 'n') + ".db");
    DamagedFiles::writeAll(path, std::string(8192, 'x'));
    DamagedFiles::writeAll(path.string() + "-wal", "an old log");
    Foundation::LogCapture log;
    auto db = Database::openHealing(path);
    ASSERT_TRUE(db) << db.error().description();
    EXPECT_TRUE(db->execute("CREATE TABLE notes(id INTEGER PRIMARY KEY)"));
    EXPECT_TRUE(log.contains("removed (its name leaves no room for a kept copy) and made anew"));
    EXPECT_TRUE(DamagedFiles::namesStartingWith(folder.path(), path.filename().string() + ".damaged-").empty());
}

// A database another connection holds locked is busy, not damaged: it stays where it is.
TEST(DamagedDatabase, ABusyFileIsNotTakenForADamagedOne) {
    TemporaryFolder folder;
    const auto path = folder.path() / "locked.db";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    exec(raw, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT)");
    exec(raw, "PRAGMA locking_mode=EXCLUSIVE");
    exec(raw, "BEGIN EXCLUSIVE");
    auto db = Database::openHealing(path);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().kind, DatabaseError::Kind::busy) << db.error().description();
    exec(raw, "COMMIT");
    sqlite3_close(raw);
    EXPECT_TRUE(DamagedFiles::namesStartingWith(folder.path(), "locked.db.damaged-").empty());
    auto reopened = Database::openHealing(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(rowCount(*reopened), 0);
    EXPECT_TRUE(reopened->tableExists("notes").value_or(false));
}

// --- key-value stores ------------------------------------------------------------------------------

std::size_t storePageSize(const std::filesystem::path& file) {
    const auto bytes = DamagedFiles::readAll(file);
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + 40, 4);
    return size;
}

// A store with small values, a value of its own pages and a long key, then closed.
void writeStore(const std::filesystem::path& folder) {
    auto store = KeyValueStore::open(folder, "prefs");
    ASSERT_TRUE(store) << store.error().description();
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE((*store)->set("key-" + std::to_string(i), bytes("value " + std::to_string(i))));
    ASSERT_TRUE((*store)->set("needle-key", bytes("small")));
    Bytes large = bytes("large-value-start");
    large.resize(3 * 4096 + 100, 'L');
    ASSERT_TRUE((*store)->set("large", large));
    ASSERT_TRUE((*store)->set("long-" + std::string(900, 'k'), bytes("long")));
}

// The newest transaction either meta page names.
std::uint64_t newestTransaction(const std::string& bytes, std::size_t pageSize) {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::memcpy(&first, bytes.data() + 16 + 128, sizeof first);
    std::memcpy(&second, bytes.data() + pageSize + 16 + 128, sizeof second);
    return std::max(first, second);
}

// Makes the second meta page the newer one (the engine reads that one) with a field of it replaced.
template <class T>
void damageNewerMeta(const std::filesystem::path& file, std::size_t field, T value) {
    auto bytes = DamagedFiles::readAll(file);
    const auto size = storePageSize(file);
    const std::uint64_t txnid = newestTransaction(bytes, size) + 1;
    std::memcpy(bytes.data() + size + 16 + 128, &txnid, sizeof txnid);
    std::memcpy(bytes.data() + size + 16 + field, &value, sizeof value);
    DamagedFiles::writeAll(file, bytes);
}

// Makes meta page `slot` name the newest transaction, one whose parity belongs to the other page.
void damageNewestParity(const std::filesystem::path& file, std::size_t slot) {
    auto bytes = DamagedFiles::readAll(file);
    const auto size = storePageSize(file);
    std::uint64_t txnid = newestTransaction(bytes, size) + 1;
    if (txnid % 2 == slot) ++txnid;
    std::memcpy(bytes.data() + slot * size + 16 + 128, &txnid, sizeof txnid);
    DamagedFiles::writeAll(file, bytes);
}

struct StoreDamage {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
};

class DamagedStore : public ::testing::TestWithParam<StoreDamage> {};

TEST_P(DamagedStore, IsRefusedByOpenAndSetAsideByTheHealingOpen) {
    TemporaryFolder folder;
    writeStore(folder.path());
    const auto file = folder.path() / "prefs.mdb";
    const auto before = DamagedFiles::readAll(file);
    GetParam().damage(file);
    const auto damaged = DamagedFiles::readAll(file);
    ASSERT_NE(damaged, before);

    auto refused = KeyValueStore::open(folder.path(), "prefs");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, KeyValueError::Kind::corrupt) << refused.error().description();
    EXPECT_EQ(DamagedFiles::readAll(file), damaged);

    Foundation::LogCapture log;
    {
        auto healed = KeyValueStore::openHealing(folder.path(), "prefs");
        ASSERT_TRUE(healed) << healed.error().description();
        EXPECT_TRUE((*healed)->keys().value().empty());
        ASSERT_TRUE((*healed)->set("key-1", bytes("fresh")));
    }
    const auto aside = DamagedFiles::namesStartingWith(folder.path(), "prefs.mdb.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(DamagedFiles::readAll(folder.path() / aside[0]), damaged);
    EXPECT_TRUE(log.contains("kept as " + aside[0] + " and made anew"));
    auto reopened = KeyValueStore::open(folder.path(), "prefs");
    ASSERT_TRUE(reopened) << reopened.error().description();
    EXPECT_EQ((*reopened)->get("key-1").value(), bytes("fresh"));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStore,
    ::testing::Values(
        StoreDamage{"header", [](const auto& file) { DamagedFiles::scribble(file, 0, 2 * 4096); }},
        StoreDamage{"first_meta_page", [](const auto& file) { DamagedFiles::scribble(file, 16, 64); }},
        StoreDamage{"page_of_keys",
                    [](const auto& file) {
                        const auto size = storePageSize(file);
                        const auto page = DamagedFiles::pageHolding(file, "needle-key", size, 2);
                        ASSERT_TRUE(page);
                        DamagedFiles::scribble(file, *page * size, size);
                    }},
        StoreDamage{"node_of_a_page",
                    [](const auto& file) {
                        const auto size = storePageSize(file);
                        const auto page = DamagedFiles::pageHolding(file, "needle-key", size, 2);
                        ASSERT_TRUE(page);
                        // The page's first few node offsets, its header kept.
                        DamagedFiles::scribble(file, *page * size + 16, 8);
                    }},
        StoreDamage{"pages_of_a_value",
                    [](const auto& file) {
                        const auto size = storePageSize(file);
                        const auto page = DamagedFiles::pageHolding(file, "large-value-start", size, 2);
                        ASSERT_TRUE(page);
                        DamagedFiles::scribble(file, *page * size, 16);
                    }},
        StoreDamage{"cut_short",
                    [](const auto& file) {
                        const auto bytes = DamagedFiles::readAll(file);
                        DamagedFiles::writeAll(file, bytes.substr(0, 3 * storePageSize(file)));
                    }},
        // The newer meta page names a page size that puts that page itself past the file's end: the
        // engine read it there through its map as it opened the file, and the process died of it.
        StoreDamage{"second_meta_page_size",
                    [](const auto& file) { damageNewerMeta(file, 24, std::uint32_t{1} << 20); }},
        // The newer meta page names a last page in use far past the file's end: the engine asked for
        // a map of terabytes, and the open failed as out of memory, which is no damage to heal.
        StoreDamage{"last_page_past_the_end",
                    [](const auto& file) { damageNewerMeta(file, 120, std::uint64_t{1} << 35); }},
        // A meta page names the newest transaction, one of the other page's parity: the engine reads
        // that transaction's snapshot from the other page and writes on from this one, and the store's
        // listing failed on pages the check never walked.
        StoreDamage{"first_meta_page_odd", [](const auto& file) { damageNewestParity(file, 0); }},
        StoreDamage{"second_meta_page_even", [](const auto& file) { damageNewestParity(file, 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The check must never take a sound store for a damaged one: after many kinds of writes, growth past
// the first map and reopening, every value is still there.
TEST(DamagedStore, SoundStoresPassTheCheckAfterEveryKindOfWrite) {
    TemporaryFolder folder;
    std::map<std::string, Bytes> expected;
    for (int round = 0; round < 6; ++round) {
        auto store = KeyValueStore::openHealing(folder.path(), "busy");
        ASSERT_TRUE(store) << round << " " << store.error().description();
        for (const auto& [key, value] : expected) ASSERT_EQ((*store)->get(key).value(), value) << key;
        for (int i = 0; i < 300; ++i) {
            const std::string key =
                (i % 7 == 0 ? "long-" + std::string(600, 'q') : "key-") + std::to_string(i);
            Bytes value(static_cast<std::size_t>((i * 97 + round * 1301) % (i % 11 == 0 ? 200000 : 900)),
                        'v');
            if ((i + round) % 5 == 0) {
                (*store)->removeAsync(key);
                expected.erase(key);
            } else {
                (*store)->setAsync(key, value);
                expected[key] = value;
            }
        }
        if (round == 3) {
            const Bytes megabyte(1 << 20, 'm');
            for (int i = 0; i < 10; ++i) {
                ASSERT_TRUE((*store)->set("blob" + std::to_string(i), megabyte));
                expected["blob" + std::to_string(i)] = megabyte;
            }
        }
        (*store)->flush();
    }
    EXPECT_TRUE(DamagedFiles::namesStartingWith(folder.path(), "busy.mdb.damaged-").empty());
}

}  // namespace

}  // namespace DamagedStoreTests
