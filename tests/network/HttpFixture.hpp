#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Settings.hpp"
#include "src/network/Http.hpp"
#include "src/network/HttpHooks.hpp"
#include "src/network/RSABodyEncryptor.hpp"
#include "src/network/ToastSink.hpp"
#include "tests/events/TelemetryFixture.hpp"
#include "tests/network/LoopbackTls.hpp"
#include "tests/network/ServiceAccounts.hpp"
#include "tests/network/TestEncryptionKey.hpp"
#include "tests/support/TestPaths.hpp"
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

// A local service on loopback over https as the API host, the test key pair as the service's encryption key, a
// fresh data folder, recorded toasts and events, and (once opened) the service's own accounts.
class HttpFixture : public TelemetryFixture, protected ServiceAccounts {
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

    // The conversations of the service's account, for the tokens it issued.
    std::unique_ptr<LocalService::ConversationService> makeService() {
        LocalService::ConversationService::Options options;
        options.accountOfToken = accountOfToken();
        options.seedOwner = accountId;
        return std::make_unique<LocalService::ConversationService>(server, options);
    }
    LoopbackTls::Trust trust;
    LocalService::Server server{LoopbackTls::serverOptions()};
    std::shared_ptr<RecordingToastSink> toasts;
};
