#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/AccountStoredValues.hpp"
#include "src/app/Account/LaunchTaskPool.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/network/ServerModels/Response/ClientSettings.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "src/storage/AppDatabase.hpp"
#include "src/storage/AppMMKVEngine.hpp"
#include "tests/network/HttpFixture.hpp"
#include "tests/support/TestPaths.hpp"
#include "tools/local-service/AccountRoutes.hpp"
#include "tools/local-service/AccountStore.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// HttpFixture with the account's endpoints, which know the service's own accounts, and the
// process-wide account state of a fresh start: no remote settings, no account manager yet, no
// waiting links.
class AccountFixture : public HttpFixture {
  protected:
    void SetUp() override {
        HttpFixture::SetUp();
        // The current user and the routes a fixture adds take only tokens the service issued
        // (issuedToken(), tokenOf()) for its accounts.
        openServiceAccounts(routes.email);
        routes.accountOfToken = accountOfToken();
        LocalService::installAccountRoutes(server, routes);
        clearAppWideStore();
        APPKVStorage::resetSharedForTesting();
        RemoteSettingsManager::shared().resetForTesting();
        AppSettings::resetDerivedForTesting();
        AccountManager::resetSharedForTesting();
        LaunchTaskPool::shared().resetForTesting();
    }
    void TearDown() override {
        Concurrency::MainActor::drain();
        waitForDatabaseWrites();
        AccountManager::resetSharedForTesting();
        LaunchTaskPool::shared().resetForTesting();
        RemoteSettingsManager::shared().resetForTesting();
        HttpFixture::TearDown();
    }

    // The app-wide key-value store is opened once per process, in the first test's data folder:
    // emptied, it is what a fresh install finds (no persisted user, no stored consent or settings).
    static void clearAppWideStore() {
        const auto& store = AppMMKVEngine::shared().mmkv();
        if (!store) return;
        store->flush();
        if (const auto keys = store->keys()) {
            for (const auto& key : *keys) EXPECT_TRUE(store->remove(key).has_value()) << key;
        }
    }

    // A sign-in refreshes the user, fetches the voice settings and the remote settings again, and
    // loads the first page of conversations: true once every answer is applied (the service's
    // record, the offered languages stored, no settings fetch running, the list out of its fetching
    // state).
    bool signInSettled(AccountContext& context) const {
        const bool settingsAsked =
            std::ranges::any_of(server.requestsTo("/api/v0/client/settings"),
                                [](const auto& r) { return r.query.find("scope=") == std::string::npos; });
        return context.user().email == routes.email &&
               AccountStoredValues(*context.kv).audioInputLanguageList().has_value() && settingsAsked &&
               !RemoteSettingsManager::shared().isFetching() &&
               context.sessionManager->listInfo().emptyViewStatus.wrappedValue() !=
                   SessionManager::ListInfo::EmptyViewStatus::fetching;
    }

    // Applies a settings set, given as the JSON of its "settings" member, to the shared store.
    static void applySettings(const std::string& settingsJson, std::int64_t version = 1) {
        const auto text = R"({"version":)" + std::to_string(version) + R"(,"settings":)" + settingsJson + "}";
        auto decoded = Foundation::decodeJSON<ServerModels::Response::ClientSettings>(
            text, &ServerModels::Response::ClientSettings::decode);
        ASSERT_TRUE(decoded) << text;
        RemoteSettingsManager::shared().apply(decoded->version, decoded->settings);
    }

    static bool runMainUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return Concurrency::MainActor::runUntil(done, limit);
    }

    // The user-table writes run on the database actor, detached: a task queued there after them ends
    // after them (twice, for a write still on its way to the actor).
    static void waitForDatabaseWrites() {
        for (int round = 0; round < 2; ++round) {
            auto barrier = Concurrency::spawnDetached([]() -> Concurrency::Task<void> {
                co_await deleteAppUser(AppDatabase::shared(), "no user has this id");
            });
            EXPECT_TRUE(Concurrency::runUntilFinished(barrier));
        }
    }

    // The user a sign-in as `id` gives: its id, and the token the service issued to it (tokenOf()).
    AppModels::User issuedUser(const std::string& id) {
        AppModels::User user;
        user.id = id;
        user.token = tokenOf(id);
        return user;
    }

    std::size_t requestsTo(const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : server.requests()) {
            if (request.path == path) ++count;
        }
        return count;
    }

    LocalService::AccountRoutesOptions routes;
};
