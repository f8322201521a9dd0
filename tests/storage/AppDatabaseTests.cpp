/*
 * Saves and deletes users through the app-wide account database, then reads the same file back
 * through a second, separately declared view of its table. Looking at the raw rows shows what was
 * really stored, above all whether the token went in protected. The fixture gives each of its
 * tests a new folder holding both the database and the keychain, so a key made in one test is not
 * seen by another. The last test covers removal of one user's files by id and needs no database at
 * all.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/storage/Keychain.hpp"
#include "src/storage/AppDatabase.hpp"
#include "src/storage/LocalFiles.hpp"
#include "tests/storage/StorageTestSupport.hpp"
#include "tests/platform/storage/DamagedFiles.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

namespace AppDatabaseTests {

namespace {

// A row as it lies in the file. The token keeps its stored form, so a test can tell protected text
// from clear text, and the optional idProfiles keeps a null apart from the text "[]".
struct StoredUser {
    std::string id;
    std::string token;
    std::optional<std::string> idProfiles;
};

// Goes round AppDatabase so that its own handling cannot hide what was stored. A file that does
// not open and a select that fails both give an empty list, the same as a table without rows.
std::vector<StoredUser> storedUsers(const std::filesystem::path& file) {
    std::vector<StoredUser> users;
    auto db = Storage::Database::open(file);
    if (!db) return users;
    struct Raw {
        std::string id, token;
        std::optional<std::string> idProfiles;
        // The column order here, in write and in read must stay the same: id, token, idProfiles.
        static const Storage::TableDeclaration& declaration() {
            static const Storage::TableDeclaration d({{"id", Storage::ColumnType::text},
                                                      {"token", Storage::ColumnType::text},
                                                      {"idProfiles", Storage::ColumnType::text}},
                                                     "id");
            return d;
        }
        void write(Storage::RowWriter& w) const { w.add(id).add(token).add(idProfiles); }
        static std::expected<Raw, Storage::DatabaseError> read(Storage::RowReader& r) {
            // Braces evaluate their parts from left to right, so the three reader calls take the
            // columns in declared order. As arguments of an ordinary function call they would have
            // no fixed order.
            Raw raw{r.text(), r.text(), r.optionalText()};
            return r.finish(std::move(raw));
        }
    };
    auto rows = db->table<Raw>("app_user_info").select();
    if (!rows) return users;
    for (auto& row : *rows) users.push_back({row.id, row.token, row.idProfiles});
    return users;
}

AppModels::User user(const std::string& id, const std::string& token) {
    AppModels::User u;
    u.id = id;
    u.token = token;
    u.areaCode = "+1";
    u.needBirthday = true;
    return u;
}

class AppDatabaseTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "vantorel_chat.db"; }
    AppDatabase open() { return AppDatabase::open(file(), protector); }

    // Declared before the protector because members are made in this order and the keychain path
    // is built from the folder. It is also destroyed last.
    TemporaryFolder folder;
    std::shared_ptr<Crypto::CredentialProtector> protector = std::make_shared<Crypto::CredentialProtector>(
        Storage::Keychain(folder.path() / "Keychain"), "svc", "tokenKey");
};

TEST_F(AppDatabaseTest, OneRowPerAccountWithTheLastSignIn) {
    auto db = open();
    // Two saves for "a" and one for "b" must leave two rows: the second save for an id replaces
    // the first instead of adding to it.
    runTask(saveAppUser(db, user("a", "token-one")));
    runTask(saveAppUser(db, user("a", "token-two")));
    runTask(saveAppUser(db, user("b", "token-b")));
    const auto rows = storedUsers(file());
    ASSERT_EQ(rows.size(), 2u);
    // The select asks for no order, so the row of "a" is looked for by id.
    const auto& a = rows[0].id == "a" ? rows[0] : rows[1];
    EXPECT_TRUE(Crypto::CredentialProtector::isProtected(a.token));
    EXPECT_EQ(protector->unprotect(a.token), "token-two");
    // user() sets no profiles, and that is stored as an empty JSON array, not as null.
    EXPECT_EQ(a.idProfiles, "[]");

    runTask(deleteAppUser(db, "a"));
    const auto left = storedUsers(file());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().id, "b");
    EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST_F(AppDatabaseTest, TheTokenIsNeverWrittenInClear) {
    // No directory can be made below "blocker", because it is a regular file by the time the save
    // runs. The protector therefore has no place to keep a key.
    auto noKey = std::make_shared<Crypto::CredentialProtector>(
        Storage::Keychain(folder.path() / "blocker" / "Keychain"), "svc", "tokenKey");
    { std::ofstream(folder.path() / "blocker") << "a file where the keychain folder should be"; }
    auto db = AppDatabase::open(file(), noKey);
    runTask(saveAppUser(db, user("a", "plain-token")));
    EXPECT_TRUE(storedUsers(file()).empty());
    // Searches the whole file as bytes, which also covers text that a select would not return.
    std::ifstream in(file(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("plain-token"), std::string::npos);
}

TEST_F(AppDatabaseTest, AnUnusableFileDropsEverySaveQuietly) {
    std::filesystem::create_directories(file());  // a folder where the file should be
    auto db = open();
    EXPECT_FALSE(db.table());
    // These two calls have no expectation of their own: the check is that both come back without
    // throwing.
    runTask(saveAppUser(db, user("a", "t")));
    runTask(deleteAppUser(db, "a"));
}

// The app-wide table only remembers accounts: a damaged file is kept aside and the next sign-in is
// stored in a new one.
TEST_F(AppDatabaseTest, ADamagedFileIsSetAsideAndTheNextSignInIsStored) {
    // The database is a temporary that ends with this statement, so the test holds no handle of
    // its own when the file is overwritten below.
    runTask(saveAppUser(open(), user("a", "token-a")));
    ASSERT_EQ(storedUsers(file()).size(), 1u);
    DamagedFiles::scribble(file(), 0, 100);
    auto db = open();
    ASSERT_TRUE(db.table());
    runTask(saveAppUser(db, user("b", "token-b")));
    // The row of "a" is not carried over from the damaged file.
    const auto rows = storedUsers(file());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "b");
    EXPECT_EQ(DamagedFiles::namesStartingWith(folder.path(), "vantorel_chat.db.damaged-").size(), 1u);
}

// The names are picked to catch loose matching with id "12": a match by prefix would take 123.db,
// and a match anywhere in the name would take x12.db. Side files and copies set aside under the
// exact id go as well.
TEST(LocalFiles, RemovingAUsersFilesMatchesTheIdExactly) {
    TemporaryFolder folder;
    const auto docs = folder.path();
    const auto kv = LocalFiles::keyValueDirectory(docs);
    std::filesystem::create_directories(kv);
    for (const auto& name : {"12.db", "12.db-wal", "12.db.damaged-20260101T000000Z", "123.db", "x12.db",
                             "vantorel_chat.db", "vantorel_chat.db.damaged-20260101T000000Z"}) {
        std::ofstream(docs / name) << "x";
    }
    for (const auto& name : {"12.mdb", "12.mdb-lock", "12.mdb.damaged-20260101T000000Z", "123.mdb", ".vt-default.mdb",
                             ".vt-default.mdb.damaged-20260101T000000Z", "12"}) {
        std::ofstream(kv / name) << "x";
    }
    LocalFiles::removeUserFiles("12", docs);
    for (const auto& gone : {docs / "12.db", docs / "12.db-wal", docs / "12.db.damaged-20260101T000000Z",
                             kv / "12.mdb", kv / "12.mdb-lock", kv / "12.mdb.damaged-20260101T000000Z", kv / "12"}) {
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    }
    for (const auto& kept : {docs / "123.db", docs / "x12.db", docs / "vantorel_chat.db",
                             docs / "vantorel_chat.db.damaged-20260101T000000Z", kv / "123.mdb",
                             kv / ".vt-default.mdb", kv / ".vt-default.mdb.damaged-20260101T000000Z"}) {
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    }
    // Joined to the folder, ".." is its parent and an empty id is the folder itself, so neither
    // may remove anything.
    LocalFiles::removeUserFiles("..", docs);
    LocalFiles::removeUserFiles("", docs);
    EXPECT_TRUE(std::filesystem::exists(docs / "123.db"));
    EXPECT_TRUE(std::filesystem::exists(kv));
}

}  // namespace

}  // namespace AppDatabaseTests
