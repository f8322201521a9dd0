/*
 * Checks how user ids become file names, so that creating or removing one user's data leaves the
 * app's fixed files and other users alone. The fixture puts marker files in a temporary folder,
 * creates real user databases and key-value stores beside them, and compares the markers
 * afterwards. The last test checks the mapping from id to name by itself, without touching the
 * disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "src/storage/AppDatabase.hpp"
#include "src/storage/LocalFiles.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "src/storage/SingleUserKV.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"
#include "tests/storage/StorageTestSupport.hpp"

namespace UserFileNamesTests {

namespace {

// A missing file reads as an empty string, so a deleted marker fails the comparison just as an
// overwritten one does.
std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A data folder with the app-wide database, the default key-value store and one other user's files.
class UserFileNames : public ::testing::Test {
  protected:
    void SetUp() override {
        // The output streams below create files but not folders, so this one has to exist first.
        std::filesystem::create_directories(kv);
        for (const auto& name : {"vantorel_chat.db", "vantorel_chat.db-journal", "other.db"}) {
            std::ofstream(docs / name) << "kept " << name;
        }
        for (const auto& name : {".vt-default.mdb", ".vt-default.mdb-lock", "other.mdb"}) {
            std::ofstream(kv / name) << "kept " << name;
        }
    }
    void expectFixedFilesKept() {
        for (const auto& file :
             {docs / "vantorel_chat.db", docs / "vantorel_chat.db-journal", docs / "other.db",
              kv / ".vt-default.mdb", kv / ".vt-default.mdb-lock", kv / "other.mdb"}) {
            EXPECT_EQ(contentOf(file), "kept " + file.filename().string()) << file;
        }
    }
    // Creates the user's database and key-value store the way the account context does.
    void createUserData(const std::string& userId) {
        auto db = SingleUserDatabase::make(userId, docs);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(db->file());
        runTask(db->saveSession(ServerModels::Session{.id = "s"}, {}, true));
        bool fresh = false;
        SingleUserKV store(userId, fresh, kv);
        ASSERT_TRUE(store.kv());
        // The second test reads this flag back to show that a store kept its contents.
        store.ruminexSelected = true;
    }

    TemporaryFolder folder;
    // Members are initialised in declaration order: docs needs folder, and kv needs docs.
    std::filesystem::path docs = folder.path();
    std::filesystem::path kv = LocalFiles::keyValueDirectory(docs);
};

}  // namespace

TEST_F(UserFileNames, IdsNamedLikeFixedFilesGetFilesOfTheirOwn) {
    for (const std::string id :
         {"vantorel_chat", "vantorel_chat.db", "vantorel_chat.db-journal", "kv", "other.db"}) {
        SCOPED_TRACE(id);
        const auto file = SingleUserDatabase::make(id, docs)->file();
        ASSERT_TRUE(file);
        EXPECT_EQ(file->parent_path(), docs);
        EXPECT_FALSE(file->filename().string().starts_with("vantorel_chat")) << *file;
        createUserData(id);
        expectFixedFilesKept();
        LocalFiles::removeUserFiles(id, docs);
        expectFixedFilesKept();
        EXPECT_TRUE(std::filesystem::is_directory(kv));
        EXPECT_FALSE(std::filesystem::exists(*file)) << "the user's own database goes with its data";
    }
}

// "a" followed by a dot also begins "a.b" and "a.b.c", so a removal that matched by such a prefix
// would take their files too.
TEST_F(UserFileNames, RemovingOneUserLeavesUsersWhoseIdsExtendIt) {
    createUserData("a");
    createUserData("a.b");
    createUserData("a.b.c");
    LocalFiles::removeUserFiles("a", docs);
    EXPECT_FALSE(std::filesystem::exists(docs / "a.db"));
    EXPECT_FALSE(std::filesystem::exists(kv / "a.mdb"));
    for (const std::string id : {"a.b", "a.b.c"}) {
        const auto file = SingleUserDatabase::make(id, docs)->file();
        ASSERT_TRUE(file);
        EXPECT_TRUE(std::filesystem::exists(*file)) << id;
        bool fresh = false;
        SingleUserKV store(id, fresh, kv);
        EXPECT_FALSE(fresh) << id;
        EXPECT_TRUE(store.ruminexSelected.wrappedValue()) << id;
    }
    expectFixedFilesKept();
}

TEST(LocalFiles, PlainIdsKeepTheirNameAndTheOthersAreEncodedOneToOne) {
    // A dot becomes %2E, and the marks of the encoding are encoded themselves: ~ as %7E and % as
    // %25. That keeps the id "~a%2Eb", stored as "~%7Ea%252Eb", apart from the id "a.b", stored as
    // "~a%2Eb".
    const std::pair<std::string, std::string> cases[] = {
        {"12", "12"},
        {"user-1", "user-1"},
        {"ünï", "ünï"},
        {"kv", "~kv"},
        {"vantorel_chat", "~vantorel_chat"},
        {"a.b", "~a%2Eb"},
        {"~kv", "~%7Ekv"},
        {"~a%2Eb", "~%7Ea%252Eb"},
    };
    for (const auto& [id, stem] : cases) EXPECT_EQ(LocalFiles::userFileStem(id), stem) << id;
    // These ids get no name at all: empty, the parent folder, one with a path separator, one with
    // a leading dot, and one longer than the 255 bytes common file systems allow.
    for (const std::string& id :
         std::vector<std::string>{"", "..", "a/b", ".hidden", std::string(300, 'x')}) {
        EXPECT_FALSE(LocalFiles::userFileStem(id)) << id;
    }
    EXPECT_TRUE(LocalFiles::isUserFileName("~a%2Eb.db", "a.b"));
    EXPECT_FALSE(LocalFiles::isUserFileName("~a%2Eb.db", "a"));
    EXPECT_FALSE(LocalFiles::isUserFileName("kv", "kv"));
    EXPECT_FALSE(LocalFiles::isUserFileName("vantorel_chat.db", "vantorel_chat"));
}

}  // namespace UserFileNamesTests
