#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/LaunchTaskPool.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/storage/SingleUserKV.hpp"
#include "src/storage/TokenProtection.hpp"
#include "tests/app/Account/AccountFixture.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

#include <fstream>

#include <string>
#include <vector>

namespace AccountManagerTests {

namespace {

class AccountSwitching : public AccountFixture {
  protected:
    std::size_t createsWith(const std::string& token) {
        std::size_t count = 0;
        for (const auto& request : server.requests()) {
            if (request.path == "/api/v0/chat_session/create" &&
                request.header("authorization") == "Bearer " + token) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(AccountSwitching, SignInAndSignOutSwapTheContextAndPublish) {
    auto& manager = AccountManager::shared();
    std::vector<std::string> published;
    auto watching = manager.accountContext().publisher().sink([&](const AccountManager::ContextRef& context) {
        published.push_back(context ? context->user().id : "none");
    });
    int signOuts = 0;
    auto signingOut = manager.logoutPublisher().sink([&](const AccountManager::ContextRef&) { ++signOuts; });
    EXPECT_EQ(signOuts, 1);  // signed out at subscription

    const auto first = manager.login(issuedUser("a"));
    ASSERT_EQ(LaunchTaskPool::shared().runners().size(), 1u);
    EXPECT_EQ(LaunchTaskPool::shared().runners().front().get(), first.get());
    const auto second = manager.login(issuedUser("b"));
    ASSERT_EQ(LaunchTaskPool::shared().runners().size(), 1u);
    EXPECT_EQ(LaunchTaskPool::shared().runners().front().get(), second.get());
    EXPECT_EQ(manager.persistedUser()->id, "b");

    EXPECT_FALSE(manager.logout(first.get()));  // no longer current: nothing happens
    EXPECT_EQ(manager.accountContext().wrappedValue(), second);
    EXPECT_TRUE(manager.logout(second.get()));
    EXPECT_FALSE(manager.logout(nullptr));
    EXPECT_EQ(published, (std::vector<std::string>{"none", "a", "b", "none"}));
    EXPECT_EQ(signOuts, 2);
    EXPECT_FALSE(manager.persistedUser().has_value());
    EXPECT_TRUE(LaunchTaskPool::shared().runners().empty());
}

// Without an account the current configuration is a fallback made when the account goes: each
// sign-out publishes a fresh one, and a signed-in account publishes its own.
TEST_F(AccountSwitching, EachSignOutPublishesAFreshFallbackConfiguration) {
    auto& manager = AccountManager::shared();
    std::vector<std::shared_ptr<AppModels::ModelConfig>> published;
    auto watching = manager.currentModelConfigPublisher().sink(
        [&](const std::shared_ptr<AppModels::ModelConfig>& config) { published.push_back(config); });
    const auto first = manager.login(issuedUser("fallback-a"));
    EXPECT_TRUE(manager.logout(first.get()));
    const auto second = manager.login(issuedUser("fallback-b"));
    EXPECT_TRUE(manager.logout(second.get()));
    ASSERT_EQ(published.size(), 5u);
    EXPECT_EQ(published[1], first->modelConfigService->current.wrappedValue());
    EXPECT_EQ(published[3], second->modelConfigService->current.wrappedValue());
    for (const std::size_t signedOut : {0u, 2u, 4u}) {
        ASSERT_TRUE(published[signedOut]);
        EXPECT_TRUE(published[signedOut]->isDefault);
        EXPECT_FALSE(published[signedOut]->fileFeature->supportFileExts.empty());
    }
    EXPECT_NE(published[0]->group, published[2]->group);
    EXPECT_NE(published[2]->group, published[4]->group);
}

TEST_F(AccountSwitching, ALaterLaunchRestoresThePersistedUser) {
    AccountManager::shared().login(issuedUser("kept"));
    AccountManager::resetSharedForTesting();
    const auto restored = AccountManager::shared().accountContext().wrappedValue();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->user().id, "kept");
    EXPECT_EQ(restored->user().token, tokenOf("kept"));
}

// A launch whose keychain cannot hold the key signs in a second account: its token is never written,
// and the first account must not come back at the launch after that.
// The stored "currentUser" follows its own account only: unreadable data starts the app signed out,
// a sign-out writes null even when nobody was signed in, and another account's record never
// replaces it.
TEST_F(AccountSwitching, TheStoredUserFollowsOnlyItsOwnAccount) {
    const auto& store = AppMMKVEngine::shared().mmkv();
    ASSERT_TRUE(store);
    const auto stored = [&] {
        const auto bytes = store->get("currentUser");
        return bytes && *bytes ? std::optional<std::string>(std::string(bytes->value().begin(), bytes->value().end()))
                               : std::nullopt;
    };
    const std::string unreadable = R"({"id":"x","token":)";
    ASSERT_TRUE(store->set("currentUser", std::vector<std::uint8_t>(unreadable.begin(), unreadable.end())));
    auto& manager = AccountManager::shared();
    EXPECT_EQ(manager.accountContext().wrappedValue(), nullptr);
    EXPECT_FALSE(manager.logout(nullptr));
    EXPECT_EQ(stored(), "null");

    auto other = issuedUser("other");
    other.email = "other@example.com";
    manager.updatePersistedUser(other);  // nothing persisted
    EXPECT_EQ(stored(), "null");

    manager.login(issuedUser("mine"));
    manager.updatePersistedUser(other);
    ASSERT_TRUE(manager.persistedUser());
    EXPECT_EQ(manager.persistedUser()->id, "mine");
    EXPECT_EQ(manager.persistedUser()->email, std::nullopt);
    auto mine = issuedUser("mine");
    mine.email = "mine@example.com";
    manager.updatePersistedUser(mine);
    EXPECT_EQ(manager.persistedUser()->email, "mine@example.com");
    AccountManager::resetSharedForTesting();  // the next launch reads what was stored
    const auto restored = AccountManager::shared().accountContext().wrappedValue();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->user().email, "mine@example.com");
}

// The served "search_state_on_login" and "search_state_on_launch" set the account's stored search
// choice at a sign-in and at a launch that restores the account: "on" and "off" exactly, reported
// only when they change it; anything else keeps it.
TEST_F(AccountSwitching, TheSearchChoiceFollowsTheSignInAndLaunchSettings) {
    enum class Road { signIn, launch };
    struct Row {
        Road road;
        std::optional<std::string> served;
        bool before, after;
        std::optional<std::int64_t> reported;  // is_search_enable of the one report
    };
    const Row rows[] = {
        {Road::signIn, "on", false, true, 1},   {Road::signIn, "on", true, true, std::nullopt},
        {Road::signIn, "ON", false, false, std::nullopt}, {Road::signIn, "off", true, false, 0},
        {Road::signIn, "keep", true, true, std::nullopt}, {Road::launch, "on", false, true, 1},
        {Road::launch, "off", true, false, 0},  {Road::launch, std::nullopt, true, true, std::nullopt},
    };
    int index = 0;
    for (const auto& row : rows) {
        const auto id = "search-" + std::to_string(index++);
        const char* key = row.road == Road::signIn ? "search_state_on_login" : "search_state_on_launch";
        RemoteSettingsManager::shared().resetForTesting();
        AppSettings::resetDerivedForTesting();
        if (row.road == Road::launch) AccountManager::shared().login(issuedUser(id));
        {
            bool fresh = false;
            SingleUserKV(id, fresh).searchSelected = row.before;
        }
        applySettings(row.served ? R"({")" + std::string(key) + R"(":{"id":1,"value":")" + *row.served + R"("}})"
                                 : std::string("{}"));
        const auto before = eventsNamed("search_enabled_toggle").size();
        std::shared_ptr<AccountContext> context;
        if (row.road == Road::signIn) {
            context = AccountManager::shared().login(issuedUser(id));
        } else {
            AccountManager::resetSharedForTesting();  // the next launch restores the account
            context = AccountManager::shared().accountContext().wrappedValue();
        }
        ASSERT_TRUE(context) << id;
        EXPECT_EQ(context->kv->searchSelected.wrappedValue(), row.after) << id;
        const auto reports = eventsNamed("search_enabled_toggle");
        ASSERT_EQ(reports.size() - before, row.reported ? 1u : 0u) << id;
        if (row.reported) {
            EXPECT_EQ(integerOf(reports.back(), "is_search_enable"), *row.reported) << id;
            EXPECT_EQ(textOf(reports.back(), "search_toggle_reason"), row.road == Road::signIn ? "login" : "launch")
                << id;
        }
    }
}

TEST_F(AccountSwitching, AnUnprotectableSignInRemovesTheReplacedUser) {
    TemporaryFolder keys;
    { std::ofstream(keys.path() / "file-not-folder") << "x"; }
    const auto launchWith = [](std::filesystem::path keychain) {
        auto protector = std::make_shared<Crypto::CredentialProtector>(Storage::Keychain(std::move(keychain)),
                                                                       "svc", "tokenKey");
        auto environment = AccountManager::Environment::standard();
        environment.persistedUser = [protector] {
            return TokenProtection::persistedUser(AppMMKVEngine::shared().mmkv(), protector);
        };
        return std::make_unique<AccountManager>(std::move(environment));
    };
    const auto working = keys.path() / "Keychain";
    const auto broken = keys.path() / "file-not-folder" / "Keychain";

    launchWith(working)->login(issuedUser("first"));
    ASSERT_EQ(launchWith(working)->accountContext().wrappedValue()->user().id, "first");

    auto failing = launchWith(broken);
    ASSERT_EQ(failing->accountContext().wrappedValue(), nullptr);  // the first token does not open here
    failing->login(issuedUser("second"));
    EXPECT_EQ(failing->persistedUser(), std::nullopt);
    failing.reset();

    const auto next = launchWith(working);
    EXPECT_EQ(next->accountContext().wrappedValue(), nullptr);
    EXPECT_EQ(next->persistedUser(), std::nullopt);
}

TEST_F(AccountSwitching, AReplacedAccountStopsBothPools) {
    routes.sessionTtlSeconds = 1;  // expiring sessions are fetched again and again while a pool runs
    server.route("POST", "/api/v0/chat/create_pow_challenge", [](const LocalService::Request&) {
        auto response = LocalService::envelopeResponse(LocalService::envelope(0, 0, "{}"));
        response.delay = std::chrono::milliseconds(300);
        return response;
    });
    LocalService::installAccountRoutes(server, routes);
    applySettings(R"({"pow_prefetch":{"id":1,"value":true},"session_prefetch":{"id":2,"value":true},)"
                  R"("session_prefetch_count":{"id":3,"value":2}})");
    auto& manager = AccountManager::shared();
    const auto old = manager.login(issuedUser("old"));
    ASSERT_TRUE(old->powFetcher && old->sessionFetcher);
    ASSERT_TRUE(runMainUntil([&] { return createsWith(tokenOf("old")) >= 2; }));

    manager.login(issuedUser("new"));
    for (const auto& fetcher : old->powFetcher->fetchers) EXPECT_TRUE(fetcher->isIdle());
    for (const auto& fetcher : old->sessionFetcher->fetchers) EXPECT_TRUE(fetcher->isIdle());
    // The new account's pool fills; by then what the old one had on the wire has landed.
    ASSERT_TRUE(runMainUntil([&] { return createsWith(tokenOf("new")) >= 2; }));
    const auto before = createsWith(tokenOf("old"));
    // Past the old sessions' lifetime: a live pool would have asked again with the old account.
    Concurrency::MainActor::runFor(std::chrono::milliseconds(2500));
    EXPECT_EQ(createsWith(tokenOf("old")), before);
}

}  // namespace

}  // namespace AccountManagerTests
