#pragma once

#include "tests/support/TestPaths.hpp"
#include "tools/local-service/AccountStore.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The service's own account store for a fixture, in a new folder of the running test's, with one
// account: the tokens a sign-in to it gets (issuedToken(), tokenOf()) and the service's answer to
// whose a token is (accountOfToken()), for the services the fixture adds.
class ServiceAccounts {
  protected:
    ServiceAccounts() = default;
    // Opened as the fixture is made, for fixtures whose members take its tokens as they are made.
    struct OpenAtOnce {};
    explicit ServiceAccounts(OpenAtOnce) { openServiceAccounts(); }

    void openServiceAccounts(const std::string& email = "local@example.com") {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto folder = VtTest::binaryDir() / "service-accounts" / test->test_suite_name() / test->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auto opened = LocalService::AccountStore::open(folder / "accounts.sqlite");
        ASSERT_TRUE(opened) << opened.error();
        accounts = std::move(*opened);
        auto account = accounts->create(email, "", "");
        ASSERT_TRUE(account) << account.error();
        accountId = account->id;
        issuedTokens.clear();
    }
    LocalService::AccountOfToken accountOfToken() const {
        return [store = accounts.get()](std::string_view token) -> std::optional<std::string> {
            const auto account = store->accountForToken(token);
            return account ? std::optional(account->id) : std::nullopt;
        };
    }
    // A new session of the store's account (or another's), opened by the service.
    std::string issuedToken(const std::string& account = {}) const {
        const auto token = accounts->openSession(account.empty() ? accountId : account);
        EXPECT_TRUE(token);
        return token.value_or("");
    }
    // The token the service issued to the user `id` (the store's account for the first user asked
    // for, an account of its own for each other), issued on first use.
    const std::string& tokenOf(const std::string& id) {
        if (const auto it = issuedTokens.find(id); it != issuedTokens.end()) return it->second;
        std::string owner;
        if (!issuedTokens.empty()) {
            const auto made = accounts->create(id + "@example.com", "", "");
            EXPECT_TRUE(made) << made.error();
            if (made) owner = made->id;
        }
        return issuedTokens[id] = issuedToken(owner);
    }

    std::unique_ptr<LocalService::AccountStore> accounts;
    std::string accountId;
    std::map<std::string, std::string> issuedTokens;
};
