/*
 * Checks how a keychain with no secret store to use keeps its items in files, one per service. A
 * global environment clears the session bus variables before the tests start, and each test builds
 * its keychain inside a temporary folder of its own, so no items pass between tests. Failures are
 * read from the error of the returned result, and captured log lines show what is said and what
 * must stay out. Several tests also look past the class at the file itself: its permission bits,
 * its text, and what a refused call leaves in it.
 */
#include "platform/storage/Keychain.hpp"

#include "platform/foundation/Log.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace KeychainTests {

namespace {

using Storage::Keychain;
using Storage::KeychainError;

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// a check that some text is absent needs the file's existence settled first.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// These tests keep the items in the keychain's own file: the program has no session bus, so no
// secret store is reachable (a desktop's own bus is put aside for them).
class NoSecretStore : public ::testing::Environment {
  public:
    void SetUp() override {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("XDG_RUNTIME_DIR");
    }
};
// Registration happens during static initialisation, ahead of the tests. GoogleTest owns the
// environment from then on, so it must not be deleted here.
const auto* const noSecretStore = ::testing::AddGlobalTestEnvironment(new NoSecretStore);

// The file is readable by its user alone, and the log says once, plainly, what that protects.
TEST(Keychain, WithoutASecretStoreTheItemGoesToTheFileAndTheFallbackIsLoggedOnce) {
    TemporaryFolder folder;
    Foundation::LogCapture capture;
    // A mask of 0 takes no permission bits away, so the modes checked below come from the keychain
    // itself. The mask belongs to the whole process, hence the restore right after the add.
    const auto previous = ::umask(0);  // a permissive umask changes nothing
    Keychain keychain(folder.path() / "Keychain");
    ASSERT_TRUE(keychain.add("svc", "key", bytes("kept-in-the-file")));
    ::umask(previous);
    EXPECT_TRUE(capture.contains("keychain: no secret store is reachable (no session bus); the item is kept in the file " +
                                 keychain.fileForService("svc").string() + ", readable by this user alone"));
    EXPECT_TRUE(capture.contains("opens what it protects for anyone who can read this user's files"));
    EXPECT_NE(fileText(keychain.fileForService("svc")).find("key"), std::string::npos);
    EXPECT_EQ(keychain.find("svc", "key").value(), bytes("kept-in-the-file"));
    // A second write gives the fallback message another chance to appear; the count of 1 below
    // depends on it.
    ASSERT_TRUE(keychain.update("svc", "key", bytes("kept-again")));
    for (const auto& line : capture.lines()) EXPECT_EQ(line.find("kept-in-the-file"), std::string::npos) << line;
    const auto told = std::ranges::count_if(
        capture.lines(), [](const std::string& line) { return line.find("no secret store") != std::string::npos; });
    EXPECT_EQ(told, 1);
    // Keeps the nine read, write and execute bits, so 0600 is expected for the file and 0700 for
    // the folder, whose owner needs the execute bit to reach what is inside.
    const auto mode = [](const std::filesystem::path& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    EXPECT_EQ(mode(keychain.fileForService("svc")), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(mode(keychain.folder()), std::filesystem::perms::owner_all);
}

TEST(Keychain, AddFindUpdateRemoveFollowItemSemantics) {
    TemporaryFolder folder;
    Keychain keychain(folder.path() / "keychain");

    EXPECT_EQ(keychain.find("com.example.app", "deviceId").error(), KeychainError::itemNotFound);
    ASSERT_TRUE(keychain.add("com.example.app", "deviceId", bytes("ABC-123")));
    // An add does not overwrite: the refused value "other" must leave "ABC-123" in place, which
    // the next line confirms.
    EXPECT_EQ(keychain.add("com.example.app", "deviceId", bytes("other")).error(), KeychainError::duplicateItem);
    EXPECT_EQ(keychain.find("com.example.app", "deviceId").value(), bytes("ABC-123"));

    ASSERT_TRUE(keychain.update("com.example.app", "deviceId", bytes("XYZ")));
    EXPECT_EQ(keychain.find("com.example.app", "deviceId").value(), bytes("XYZ"));
    EXPECT_EQ(keychain.update("com.example.app", "missing", bytes("x")).error(), KeychainError::itemNotFound);

    // Services and accounts are separate namespaces.
    ASSERT_TRUE(keychain.add("com.example.other", "deviceId", bytes("second")));
    // Zero bytes, 255 and a newline show that values are binary; handling them as a C string would
    // cut this one to nothing at its first byte.
    ASSERT_TRUE(keychain.add("com.example.app", "token-key", std::vector<std::uint8_t>{0, 255, 10, 0}));
    EXPECT_EQ(keychain.find("com.example.other", "deviceId").value(), bytes("second"));
    EXPECT_EQ(keychain.find("com.example.app", "token-key").value(), (std::vector<std::uint8_t>{0, 255, 10, 0}));

    ASSERT_TRUE(keychain.remove("com.example.app", "deviceId"));
    EXPECT_EQ(keychain.find("com.example.app", "deviceId").error(), KeychainError::itemNotFound);
    EXPECT_EQ(keychain.remove("com.example.app", "deviceId").error(), KeychainError::itemNotFound);
    // Another account of the same service is still there, so a removal takes one entry and not the
    // service's whole file.
    EXPECT_TRUE(keychain.find("com.example.app", "token-key"));
}

TEST(Keychain, ItemsSurviveANewInstanceInOneOwnerOnlyFilePerServiceAndAreNeverLogged) {
    TemporaryFolder folder;
    Foundation::LogCapture capture;
    {
        Keychain keychain(folder.path());
        ASSERT_TRUE(keychain.add("svc", "secret", bytes("hunter2-secret")));
    }
    // The first instance is gone by now, so the value found here has to come from the disk.
    Keychain reopened(folder.path());
    EXPECT_EQ(reopened.find("svc", "secret").value(), bytes("hunter2-secret"));

    const auto file = reopened.fileForService("svc");
    EXPECT_EQ(file.parent_path(), folder.path());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // One service gives one entry: the write leaves no temporary or lock file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(fileText(file).find("hunter2"), std::string::npos);
    for (const auto& line : capture.lines()) EXPECT_EQ(line.find("hunter2"), std::string::npos);
}

TEST(Keychain, RefusesNamesThatLeaveTheFolderAndKeepsACorruptFileUntouched) {
    TemporaryFolder folder;
    Keychain keychain(folder.path() / "kc");
    using namespace std::string_view_literals;
    // A service name becomes part of a file name, so names that are empty, mean a folder, contain
    // a slash or hold a zero byte are refused. The sv suffix keeps the full length: "a\0b" arrives
    // as three characters instead of ending after the first.
    for (const auto service : {""sv, "."sv, ".."sv, "../escape"sv, "a/b"sv, "a\0b"sv}) {
        EXPECT_EQ(keychain.add(service, "acct", bytes("x")).error(), KeychainError::invalidArgument) << service;
        EXPECT_EQ(keychain.find(service, "acct").error(), KeychainError::invalidArgument) << service;
    }
    EXPECT_EQ(keychain.add("svc", "", bytes("x")).error(), KeychainError::invalidArgument);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "escape.keychain"));

    // Opening an output stream does not create folders, and the refused calls above need not have
    // made this one.
    std::filesystem::create_directories(folder.path() / "kc");
    for (const std::string_view garbage : std::initializer_list<std::string_view>{"not json", "[1,2]", R"({"acct": 5})", R"({"acct": "zz"})"}) {
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the keychain reads it.
        std::ofstream(keychain.fileForService("svc"), std::ios::trunc) << garbage;
        EXPECT_EQ(keychain.find("svc", "acct").error(), KeychainError::corruptFile) << garbage;
        // Adding an unrelated account must fail too, because rewriting a file that could not be
        // read would lose whatever it held.
        EXPECT_EQ(keychain.add("svc", "other", bytes("y")).error(), KeychainError::corruptFile) << garbage;
        EXPECT_EQ(fileText(keychain.fileForService("svc")), garbage);
    }
}

TEST(Keychain, FolderThatCannotBeMadeGivesIoError) {
    TemporaryFolder folder;
    std::ofstream(folder.path() / "plain-file") << "x";
    // A regular file sits where a parent folder is needed, so creating the folder fails even for a
    // user whom permission bits would not stop. A write reports that, while a lookup just finds no
    // item.
    Keychain keychain(folder.path() / "plain-file" / "kc");
    EXPECT_EQ(keychain.add("svc", "acct", bytes("x")).error(), KeychainError::ioError);
    EXPECT_EQ(keychain.find("svc", "acct").error(), KeychainError::itemNotFound);
}

TEST(Keychain, ConcurrentAddsOfDifferentAccountsAreAllKept) {
    TemporaryFolder folder;
    Keychain keychain(folder.path());
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The eight threads share one instance and one service, hence one file, and an unguarded
        // read, change and write would drop entries. The index is captured by value because the
        // loop goes on changing it.
        threads.emplace_back([&keychain, i] {
            ASSERT_TRUE(keychain.add("svc", "acct" + std::to_string(i), bytes(std::to_string(i))));
        });
    }
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(keychain.find("svc", "acct" + std::to_string(i)).value(), bytes(std::to_string(i)));
    }
}

}  // namespace

}  // namespace KeychainTests
