#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/vendor/ProductAnalyticsClient.hpp"
#include "src/events/TelemetryClients.hpp"
#include "src/events/VTEventValue.hpp"
#include "src/chat/CompletionChunkPublisher.hpp"
#include "src/network/Api.hpp"
#include "src/network/HttpHooks.hpp"
#include "tests/network/LoopbackTls.hpp"
#include "tests/network/ServiceAccounts.hpp"
#include "tools/local-service/Server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Records what goes to the product-analytics client while it lives.
class RecordedEvents {
  public:
    RecordedEvents() : client_(std::make_shared<Client>()) { TelemetryClients::setProductAnalytics(client_); }
    ~RecordedEvents() { TelemetryClients::setProductAnalytics(nullptr); }
    std::vector<VTEvent::PropertyMap> named(std::string_view name) { return client_->named(name); }

    static std::string text(const VTEvent::PropertyMap& p, const std::string& key) {
        return std::get<std::string>(p.at(key));
    }
    static std::int64_t number(const VTEvent::PropertyMap& p, const std::string& key) {
        return std::get<std::int64_t>(p.at(key));
    }

  private:
    class Client final : public Vendor::ProductAnalyticsClient {
      public:
        void logEvent(const std::string& name, const VTEvent::PropertyMap& properties) override {
            std::lock_guard lock(mutex_);
            sent_.emplace_back(name, properties);
        }
        std::vector<VTEvent::PropertyMap> named(std::string_view name) {
            std::lock_guard lock(mutex_);
            std::vector<VTEvent::PropertyMap> out;
            for (const auto& [n, p] : sent_) {
                if (n == name) out.push_back(p);
            }
            return out;
        }

      private:
        std::mutex mutex_;
        std::vector<std::pair<std::string, VTEvent::PropertyMap>> sent_;
    };
    std::shared_ptr<Client> client_;
};

// How one stream ended, and what it delivered.
struct StreamOutcome {
    std::vector<CompletionChunkStream::Batch> batches;
    bool finished = false;
    std::optional<Http::ChatError> error;
    bool ended() const { return finished || error.has_value(); }
    std::vector<ServerModels::Completion::Chunk> chunks() const {
        std::vector<ServerModels::Completion::Chunk> all;
        for (const auto& b : batches) all.insert(all.end(), b.begin(), b.end());
        return all;
    }
};

// The local service on loopback as the API host, the account's client and facade signed in with a
// token the service's own accounts issued, recorded events, and display frames stepped by hand while
// the main loop runs.
class LoopbackStreamTest : public ::testing::Test, protected ServiceAccounts {
  protected:
    LoopbackStreamTest() : ServiceAccounts(OpenAtOnce{}) {}
    void SetUp() override {
        Foundation::Settings::shared().set("api.baseURL", server.baseUrl());
        HttpHooks::shared() = HttpHooks{};
        UIKit::CADisplayLink::reset();
    }
    void TearDown() override {
        Concurrency::MainActor::drain();
        UIKit::CADisplayLink::reset();
        HttpHooks::shared() = HttpHooks{};
        Foundation::Settings::shared().set("api.baseURL", std::nullopt);
    }

    // Runs the main loop, one display frame at a time, until the predicate holds.
    static bool runFramesUntil(const std::function<bool()>& predicate,
                               std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        const auto frame = FrameClock::mainScreenInterval();
        const double frameSeconds = 1.0 / UIKit::UIScreen::main().maximumFramesPerSecond();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!predicate()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Concurrency::MainActor::runFor(frame);
            UIKit::CADisplayLink::step(frameSeconds);
        }
        return true;
    }

    // Follows a started stream to its end (and the end of its transfer) on the display frames.
    static StreamOutcome follow(const CompletionChunkStream& stream) {
        StreamOutcome outcome;
        auto subscription = stream.publisher.sink(
            [&](const Combine::Completion<Http::ChatError>& c) {
                if (c.error) {
                    outcome.error = *c.error;
                } else {
                    outcome.finished = true;
                }
            },
            [&](const CompletionChunkStream::Batch& batch) { outcome.batches.push_back(batch); });
        EXPECT_TRUE(runFramesUntil([&] { return outcome.ended(); }));
        // A cancelled transfer reports its end a little later; waiting for it leaves nothing running.
        EXPECT_TRUE(runFramesUntil([&] { return stream.request->isFinished(); }));
        Concurrency::MainActor::runFor(std::chrono::milliseconds(20));
        return outcome;
    }

    LoopbackTls::Trust trust;
    LocalService::Server server{LoopbackTls::serverOptions()};
    RecordedEvents events;
    std::shared_ptr<Http> http = std::make_shared<Http>(issuedToken(), std::nullopt);
    Api api{http};
};
