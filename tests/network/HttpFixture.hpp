#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Settings.hpp"
#include "src/network/Http.hpp"
#include "src/network/HttpHooks.hpp"
#include "src/network/RSABodyEncryptor.hpp"
#include "src/network/ToastSink.hpp"
#include "tests/events/TelemetryFixture.hpp"
#include "tests/network/TestEncryptionKey.hpp"
#include "tests/support/TestPaths.hpp"
#include "tools/local-service/AccountStore.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

// Toasts as the app's toast window would get them.
class RecordingToastSink final : public ToastSink {
  public:
    void show(const Toast& toast) override {
        const std::lock_guard lock(mutex_);
        toasts_.push_back(toast);
    }
    std::vector<Toast> toasts() const {
        const std::lock_guard lock(mutex_);
        return toasts_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Toast> toasts_;
};

// A local service on loopback as the API host, the test key pair as the service's encryption key, a
// fresh data folder, recorded toasts and events.
class HttpFixture : public TelemetryFixture {
  protected:
    void SetUp() override {
        TelemetryFixture::SetUp();
        LocalService::installDefaultRoutes(server);
        Foundation::Settings::shared().set("api.baseURL", server.baseUrl());
        // The client reads its key once per process: every test sets the same one.
        Foundation::Settings::shared().set(RSABodyEncryptor::publicKeySetting,
                                           testBodyDecryptor().publicKeyBase64());
        HttpHooks::shared() = HttpHooks{};
        toasts = std::make_shared<RecordingToastSink>();
        ToastSink::setShared(toasts);
    }
    void TearDown() override {
        Concurrency::MainActor::drain();
        ToastSink::setShared(nullptr);
        HttpHooks::shared() = HttpHooks{};
        Foundation::Settings::shared().set("api.baseURL", std::nullopt);
        TelemetryFixture::TearDown();
    }

    // Runs a coroutine on the main actor to its end and gives its result.
    template <class Fn>
    auto run(Fn body, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        auto handle = Concurrency::spawnOnMainActor(std::move(body));
        const bool finished = Concurrency::runUntilFinished(handle, limit);
        EXPECT_TRUE(finished);
        using T = std::decay_t<decltype(*handle.result())>;
        if (!finished || !handle.result()) {
            ADD_FAILURE() << "task did not finish";
            std::abort();
        }
        return T(*handle.result());
    }

    std::vector<RecordedTelemetry::Entry> responseEvents() { return eventsNamed("http_response"); }

    // Opens the service's own account store, in a new folder of the test's, with one account: the
    // tokens a sign-in to it gets (issuedToken()) and the service's answer to whose a token is
    // (accountOfToken()), for the services a test adds.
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
    }
    LocalService::AccountOfToken accountOfToken() const {
        return [store = accounts.get()](std::string_view token) -> std::optional<std::string> {
            const auto account = store->accountForToken(token);
            return account ? std::optional(account->id) : std::nullopt;
        };
    }
    // The conversations of the service's account, for the tokens it issued.
    std::unique_ptr<LocalService::ConversationService> makeService() {
        LocalService::ConversationService::Options options;
        options.accountOfToken = accountOfToken();
        options.seedOwner = accountId;
        return std::make_unique<LocalService::ConversationService>(server, options);
    }
    // A new session of the store's account (or another's), opened by the service.
    std::string issuedToken(const std::string& account = {}) const {
        const auto token = accounts->openSession(account.empty() ? accountId : account);
        EXPECT_TRUE(token);
        return token.value_or("");
    }

    LocalService::Server server;
    std::shared_ptr<RecordingToastSink> toasts;
    std::unique_ptr<LocalService::AccountStore> accounts;
    std::string accountId;
};
