#include "tests/network/HttpFixture.hpp"

#include "src/network/Api.hpp"
#include "src/network/AppModels/Response/ClientSettings.hpp"
#include "src/network/GuestApi.hpp"

#include <atomic>

namespace GuestApiTests {
using namespace std::chrono_literals;
using Concurrency::Task;
using LocalService::envelope;
using LocalService::envelopeResponse;

class GuestApiTests : public HttpFixture {
  protected:
    std::shared_ptr<Http> guestHttp =
        std::make_shared<Http>(std::nullopt, std::string("gt-00000000-0000-4000-8000-000000000000"));
    GuestApi guest{guestHttp};
};

TEST_F(GuestApiTests, PlainGetCarriesNoClientHeaders) {
    const auto url = server.baseUrl() + "/query?ip=1";
    const auto value = run([&]() { return guest.getValue(url); });
    ASSERT_TRUE(value);
    EXPECT_EQ(value->value, "local-hint");
    ASSERT_TRUE(value->headers);
    EXPECT_EQ(value->headers->value("X-hif-ttl"), "3600");
    const auto sent = server.requestsTo("/query").at(0);
    for (const char* name :
         {"Authorization", "x-guest-token", "x-client-platform", "x-hif-leim", "x-rangers-id"}) {
        EXPECT_FALSE(sent.hasHeader(name)) << name;
    }
    EXPECT_EQ(textOf(eventsNamed("http_request").at(0), "http_request_path"), "/query");

    // No answer within 3 seconds: a time-out.
    server.route("GET", "/query", [](const LocalService::Request&) {
        auto response = envelopeResponse(envelope(0, 0, R"({"value":"late"})"));
        response.delay = 4s;
        return response;
    });
    const auto late = run([&]() { return guest.getValue(url); });
    ASSERT_FALSE(late);
    const auto* af = late.error().as<Http::BizResponseError::AfError>();
    ASSERT_TRUE(af);
    EXPECT_EQ(af->error.underlyingCode(), Net::URLError::timedOut);
}

TEST_F(GuestApiTests, RegionRequestHasNoQueryAndNoBody) {
    const auto region = run([&]() { return guest.ipToRegion(); });
    ASSERT_TRUE(region);
    EXPECT_EQ(region->code, "GB");
    EXPECT_EQ(region->ip, "127.0.0.1");
    const auto sent = server.requestsTo("/api/v0/ip_to_country_code").at(0);
    EXPECT_EQ(sent.query, "");
    EXPECT_EQ(sent.body, "");
    EXPECT_EQ(sent.header("x-guest-token"), "gt-00000000-0000-4000-8000-000000000000");

    server.route("GET", "/api/v0/ip_to_country_code", [](const LocalService::Request&) {
        return envelopeResponse(envelope(0, 0, R"({"code":"GB"})"));
    });
    const auto broken = run([&]() { return guest.ipToRegion(); });
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().as<Http::BizResponseError::BizDecodeError>());
    EXPECT_EQ(eventsNamed("http_bad_response_data").size(), 1u);
}

TEST_F(GuestApiTests, UpdateCheckSendsTheScenario) {
    const auto none = run([&]() { return guest.checkClientUpdate("launch"); });
    ASSERT_TRUE(none);
    const auto decoded = none->decodeBizData();
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(*decoded);
    EXPECT_EQ(server.requestsTo("/api/v0/check_client_update").at(0).query, "scenario=launch");

    server.route("GET", "/api/v0/check_client_update", [](const LocalService::Request&) {
        return envelopeResponse(envelope(0, 0, R"({"show_key":"k1","alt_app":{"ios_app_id":"9"}})"));
    });
    const auto some = run([&]() { return guest.checkClientUpdate("check_update"); });
    ASSERT_TRUE(some);
    const auto check = some->decodeBizData();
    ASSERT_TRUE(check && *check);
    EXPECT_EQ((*check)->show_key, "k1");
    EXPECT_FALSE((*check)->show_content);
    const AppModels::Response::UpdateCheck app(**check);
    ASSERT_TRUE(app.altApp);
    EXPECT_EQ(app.altApp->iosAppId, "9");
    EXPECT_FALSE(app.altApp->content);
    EXPECT_EQ(server.requestsTo("/api/v0/check_client_update").at(1).query, "scenario=check_update");

    server.route("GET", "/api/v0/check_client_update", [](const LocalService::Request&) {
        return envelopeResponse(
            envelope(0, 0, R"({"show_key":"k","alt_app":{"show_content":{"title":"t"}}})"));
    });
    const auto bad = run([&]() { return guest.checkClientUpdate("launch"); });
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->decodeBizData());
}

TEST_F(GuestApiTests, ClientSettingsAreSilentRetriedAndReported) {
    Foundation::Settings::shared().set("clientSettings.appId", "vantorel-chat-app");
    HttpHooks::shared().deviceId = [] { return std::optional<std::string>("DEVICE-1"); };
    std::atomic<int> attempts{0};
    server.route("GET", "/api/v0/client/settings", [&](const LocalService::Request&) {
        auto response = envelopeResponse(envelope(
            0, 0, R"({"version":3,"settings":{"a":{"id":11,"value":[1]},"b":{"id":12,"value":"x"}}})"));
        response.dropConnection = ++attempts <= 2;
        return response;
    });
    Api api(std::make_shared<Http>(std::string("tok"), std::nullopt));
    const auto result =
        run([&]() { return api.clientSettings(std::string("voice"), std::string("DEVICE-1")); });
    ASSERT_TRUE(result);
    EXPECT_EQ(attempts.load(), 3);
    EXPECT_EQ(server.requestsTo("/api/v0/client/settings").back().query,
              "app_id=vantorel-chat-app&did=DEVICE-1&scope=voice");
    Concurrency::MainActor::drain();
    const auto exposure = eventsNamed("vt_settings_exposure");
    ASSERT_EQ(exposure.size(), 1u);
    EXPECT_EQ(textOf(exposure[0], "vt_did"), "DEVICE-1");
    EXPECT_EQ(textOf(exposure[0], "vt_settings_scope"), "voice");
    EXPECT_EQ(integerOf(exposure[0], "vt_settings_version"), 3);
    EXPECT_EQ(listOf(exposure[0], "vt_setting_ids"), (std::vector<std::string>{"11", "12"}));
    const auto settings = result->decodeBizData();
    ASSERT_TRUE(settings);
    const AppModels::Response::ClientSettings app(*settings);
    EXPECT_EQ(app.toJSON(),
              R"({"settings":{"a":{"id":11,"value":[1]},"b":{"id":12,"value":"x"}},"version":3})");
    EXPECT_EQ(AppModels::Response::ClientSettings::fromJSON(app.toJSON()).value(), app);
    EXPECT_FALSE(AppModels::Response::ClientSettings::fromJSON(R"({"version":1})"));
    EXPECT_FALSE(AppModels::Response::ClientSettings::fromJSON(R"({"settings":{}})")->version);

    // Silent: an invalid token signs nobody out; without a version no exposure is sent.
    int signOuts = 0;
    HttpHooks::shared().signOutAccount = [&](std::optional<std::uint64_t>) { return ++signOuts > 0; };
    server.route("GET", "/api/v0/client/settings", [](const LocalService::Request&) {
        return envelopeResponse(envelope(40002, std::nullopt));
    });
    const auto refused = run([&]() { return guest.clientSettings(std::nullopt, std::nullopt); });
    ASSERT_FALSE(refused);
    Concurrency::MainActor::drain();
    EXPECT_EQ(signOuts, 0);
    EXPECT_TRUE(toasts->toasts().empty());
    EXPECT_EQ(server.requestsTo("/api/v0/client/settings").back().query, "app_id=vantorel-chat-app");
    server.route("GET", "/api/v0/client/settings", [](const LocalService::Request&) {
        return envelopeResponse(envelope(0, 0, R"({"settings":{}})"));
    });
    RecordedTelemetry::clear();
    ASSERT_TRUE(run([&]() { return guest.clientSettings(std::nullopt, std::nullopt); }));
    Concurrency::MainActor::drain();
    EXPECT_TRUE(eventsNamed("vt_settings_exposure").empty());
    // No settings at all: still reported, with an empty list and the general fetch's empty scope.
    server.route("GET", "/api/v0/client/settings", [](const LocalService::Request&) {
        return envelopeResponse(envelope(0, 0, R"({"version":4,"settings":{}})"));
    });
    ASSERT_TRUE(run([&]() { return guest.clientSettings(std::nullopt, std::nullopt); }));
    Concurrency::MainActor::drain();
    const auto empty = eventsNamed("vt_settings_exposure");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(listOf(empty[0], "vt_setting_ids"), std::vector<std::string>{});
    EXPECT_EQ(textOf(empty[0], "vt_settings_scope"), "");
    Foundation::Settings::shared().set("clientSettings.appId", std::nullopt);
}

TEST_F(GuestApiTests, UploadPermitsAreReleasedWhenTheFacadeGoes) {
    auto api = std::make_unique<Api>(std::make_shared<Http>(std::string("tok"), std::nullopt));
    const auto semaphore = api->uploadingFileSemaphore();
    const auto waits = std::make_shared<int>(0);
    for (int i = 0; i < 6; ++i) {
        Concurrency::spawnOnMainActor([semaphore, waits]() -> Task<void> {
            co_await semaphore->wait();
            ++*waits;
        });
    }
    Concurrency::MainActor::drain();
    EXPECT_EQ(*waits, 5);
    api.reset();
    Concurrency::MainActor::drain();
    EXPECT_EQ(*waits, 6);
}

}  // namespace GuestApiTests
