// A launch on local stores that were damaged on disk since the last run: the account comes back
// signed in, and its conversations fill the new cache again from the service.
#include "tests/ChatPage/ViewModelFixture.hpp"

#include "platform/foundation/Log.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "src/storage/SingleUserKV.hpp"
#include "tests/platform/storage/DamagedFiles.hpp"

#include <functional>

namespace DamagedCacheLaunchTests {

using AppModels::Session;

class DamagedCacheLaunch : public ViewModelFixture {
  protected:
    void SetUp() override {
        ViewModelFixture::SetUp();
        useConversationService();
        signIn("heal-user");
        openPage();
    }

    // Opens the conversation on the page, as the sidebar's pick does, until its history is shown.
    std::shared_ptr<Session> openConversation(const std::string& id, std::size_t messages) {
        ServerModels::Session listed;
        listed.id = id;
        show(Session::fromServer(listed));
        const auto session = current();
        EXPECT_TRUE(runUntil([&] {
            return session->historyState.wrappedValue() == Session::HistoryState::idle &&
                   session->messageStore.size() == messages + 1;
        }));
        return session;
    }

    // The messages the account's cache holds for the conversation (the save runs detached).
    std::size_t cachedMessages(const std::string& id, std::size_t expected) {
        std::size_t count = 0;
        runUntil([&] {
            const auto loaded = await(account->db->loadSession(id));
            count = loaded.second ? loaded.second->size() : 0;
            return count == expected;
        });
        return count;
    }

    std::vector<std::string> cachedSessionIds(std::size_t expected) {
        std::vector<std::string> ids;
        runUntil([&] {
            ids.clear();
            for (const auto& row : await(account->db->loadSessionList())) ids.push_back(row.id);
            return ids.size() == expected;
        });
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// What a failing disk or a crash left of the account's files since the last run.
struct Damage {
    const char* name;
    // Given the cache and the key-value store, and copies of the cache and its log taken while the
    // app ran (what a crash leaves on disk).
    std::function<void(const std::filesystem::path& database, const std::filesystem::path& store,
                       const std::filesystem::path& crashCopy)>
        damage;
    bool storeDamaged;
    bool databaseSetAside = true;  // false: the cache's rows were all there, and it was mended in place
};

class DamagedCacheLaunchCases : public DamagedCacheLaunch, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCacheLaunchCases, TheUserStaysSignedInAndTheCacheFillsAgainFromTheService) {
    const auto first = service->addSession("First");
    const auto second = service->addSession("Second");
    for (int i = 1; i <= 3; ++i) {
        service->addMessage(first, "USER", "question " + std::to_string(i));
        service->addMessage(first, "ASSISTANT",
                            "stored answer " + std::to_string(i) + " " + std::string(600, 'a'));
    }
    service->addMessage(second, "USER", "hello");
    openConversation(first, 6);
    ASSERT_EQ(cachedMessages(first, 6), 6u);
    const auto database = *account->db->file();
    const auto store = account->kv->kv()->file();
    const auto crashCopy = database.parent_path() / "crash-copy.db";
    std::filesystem::copy_file(database, crashCopy);
    if (std::filesystem::exists(database.string() + "-wal")) {
        std::filesystem::copy_file(database.string() + "-wal", crashCopy.string() + "-wal");
    }

    // The app ends; what it held of the account is gone before the files are touched.
    const std::weak_ptr<AccountContext> ended = account;
    model.reset();
    controller.reset();
    account.reset();
    AccountManager::resetSharedForTesting();
    settle();
    ASSERT_TRUE(ended.expired()) << "the account's stores must be closed before the next launch";
    GetParam().damage(database, store, crashCopy);

    // The next launch restores the persisted user.
    Foundation::LogCapture log;
    account = AccountManager::shared().accountContext().wrappedValue();
    ASSERT_TRUE(account) << "signed out by a damaged cache";
    EXPECT_EQ(account->user().id, "heal-user");
    EXPECT_EQ(account->user().token, tokenOf("heal-user"));
    EXPECT_EQ(DamagedFiles::keptCopies(database).size(), GetParam().databaseSetAside ? 1u : 0u);
    EXPECT_EQ(DamagedFiles::keptCopies(store).size(), GetParam().storeDamaged ? 1u : 0u);
    EXPECT_EQ(account->kvIsNew, GetParam().storeDamaged);

    // The start-up load lists the service's conversations into the new cache; opening one caches
    // its history again.
    EXPECT_EQ(cachedSessionIds(2),
              (std::vector<std::string>{std::min(first, second), std::max(first, second)}));
    openPage();
    const auto reopened = openConversation(first, 6);
    EXPECT_EQ(reopened->currentPathMessages().size(), 6u);
    EXPECT_EQ(cachedMessages(first, 6), 6u);
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("malformed"), std::string::npos) << line;
        EXPECT_EQ(line.find("SingleUserDatabase."), std::string::npos) << line;
    }
    EXPECT_TRUE(log.contains(GetParam().databaseSetAside ? "and made anew" : "its indexes were built again"));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedCacheLaunchCases,
    ::testing::Values(
        // Both files' headers.
        Damage{"header",
               [](const auto& database, const auto& store, const auto&) {
                   DamagedFiles::scribble(database, 0, 100);
                   DamagedFiles::scribble(store, 0, 2 * 4096);
               },
               true},
        // A page of the conversation's messages, and every page of the key-value store.
        Damage{"page",
               [](const auto& database, const auto& store, const auto&) {
                   const auto page = DamagedFiles::pageHolding(database, "stored answer 2", 4096, 2);
                   ASSERT_TRUE(page);
                   DamagedFiles::scribble(database, *page * 4096, 4096);
                   DamagedFiles::scribble(store, 2 * 4096, std::filesystem::file_size(store) - 2 * 4096);
               },
               true},
        // The app crashed with the cache's last writes in its log, one of their pages damaged.
        Damage{"logged_page",
               [](const auto& database, const auto&, const auto& crashCopy) {
                   ASSERT_TRUE(std::filesystem::exists(crashCopy.string() + "-wal"));
                   std::filesystem::copy_file(crashCopy, database,
                                              std::filesystem::copy_options::overwrite_existing);
                   std::filesystem::copy_file(crashCopy.string() + "-wal", database.string() + "-wal",
                                              std::filesystem::copy_options::overwrite_existing);
                   ASSERT_TRUE(DamagedFiles::damageWalFrame(database.string() + "-wal", true));
               },
               false},
        // The opened conversation's id changed in its list row but not in the list's index, to one holding
        // NUL: every page is sound, and once the index is built again the row names no conversation of the
        // service's, nor a table its messages could be kept in.
        Damage{"index",
               [](const auto& database, const auto&, const auto&) {
                   auto bytes = DamagedFiles::readAll(database);
                   // The row holds the id right before its title; the index holds the id alone.
                   const auto title = bytes.find("First");
                   ASSERT_NE(title, std::string::npos);
                   const auto id = bytes.rfind("sess-", title);
                   ASSERT_TRUE(id != std::string::npos && title - id < 16);
                   bytes[id + 1] = '\0';
                   DamagedFiles::writeAll(database, bytes);
               },
               false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace DamagedCacheLaunchTests
