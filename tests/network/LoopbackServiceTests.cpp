// Guest answers, the region and the location hints against the local service over real HTTP.
#include "TestClock.hpp"

#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/net/Session.hpp"
#include "src/network/GuestChallengeResponse.hpp"
#include "src/network/PowGuestAnswer.hpp"
#include "src/network/RegionManager.hpp"
#include "src/network/SingleIpLoc.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/local-service/Server.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <atomic>

namespace LoopbackServiceTests {

namespace {

using Concurrency::MainActor;

Concurrency::Task<Net::DataResponse> fetch(Net::Session& session, std::string url, Net::HTTPMethod method,
                                           Net::Parameters body = std::nullopt, Net::HTTPHeaders headers = {}) {
    auto request = session.request(std::move(url), method, std::move(body),
                                   body ? Net::JSONParameterEncoder::makeDefault() : nullptr, std::move(headers));
    auto start = [request](Concurrency::UnsafeContinuation<Net::DataResponse> c) {
        request->response(MainActor::executor(), [c](const Net::DataResponse& r) { c.resume(r); });
    };
    co_return co_await Concurrency::withUnsafeContinuation<Net::DataResponse>(std::move(start));
}

// The envelope's biz_data as JSON text, when the response is a handled one.
std::optional<std::string> bizData(const Net::DataResponse& response) {
    if (!response.response || response.response->statusCode != 200 || !response.data) return std::nullopt;
    boost::system::error_code ec;
    const auto value = boost::json::parse(*response.data, ec);
    if (ec || !value.is_object()) return std::nullopt;
    const auto* data = value.as_object().if_contains("data");
    if (!data || !data->is_object() || !data->as_object().contains("biz_data")) return std::nullopt;
    return boost::json::serialize(data->as_object().at("biz_data"));
}

std::string envelope(const std::string& bizData) {
    return R"({"code":0,"msg":"","data":{"biz_code":0,"biz_msg":"","biz_data":)" + bizData + "}}";
}

struct LoopbackFixture : ::testing::Test {
    LocalService::Server server;
    Net::Session session;
};

// One guest request: ask for a challenge for its path, solve it, send the answer with the request.
TEST_F(LoopbackFixture, GuestChallengesAreFetchedSolvedAndAccepted) {
    for (const char* algorithm : {"SHA-256", "VantorelHashV1"}) {
        LocalService::Server service;
        LocalService::PowService pow(service, {.algorithm = algorithm, .difficulty = 3000, .answer = 2024, .failures = 2});
        std::atomic<int> accepted{0}, rejected{0};
        service.route("POST", "/api/v0/users/login", [&](const LocalService::Request& r) {
            const bool ok = pow.acceptsGuestAnswer(r.header("X-VT-Guest-PoW-Response"));
            ++(ok ? accepted : rejected);
            return LocalService::Response::json(envelope("{}"), ok ? 200 : 403);
        });
        const std::string base = service.baseUrl();
        auto attempt = [this, base]() -> Concurrency::Task<std::expected<std::string, PowGuestAnswer::Failure>> {
            auto asking = fetch(session, base + "/api/v0/users/create_guest_challenge", Net::HTTPMethod::post,
                                std::string(R"({"target_path":"/api/v0/users/login"})"));
            const auto response = co_await std::move(asking);
            const auto data = bizData(response);
            const PowGuestAnswer::Failure failure{"trace", std::nullopt, std::nullopt};
            if (!data) co_return std::unexpected(failure);
            auto decoded = GuestChallengeResponse::fromJSON(*data);
            if (!decoded) co_return std::unexpected(failure);
            auto solving = PowGuestAnswer::answer(decoded->guest_challenge);
            co_return co_await std::move(solving);
        };
        TestClock clock;
        auto handle = Concurrency::spawnOnMainActor([&, attempt, clock]() -> Concurrency::Task<int> {
            auto responding = PowGuestAnswer::respond(attempt, clock.sleepFunction(), nullptr);
            const auto header = co_await std::move(responding);
            Net::HTTPHeaders headers;
            if (header) headers.update(std::string(PowGuestAnswer::headerName), *header);
            auto sending = fetch(session, base + "/api/v0/users/login", Net::HTTPMethod::post, std::string("{}"), headers);
            const auto response = co_await std::move(sending);
            co_return response.response ? response.response->statusCode : 0;
        });
        ASSERT_TRUE(Concurrency::runUntilFinished(handle));
        EXPECT_EQ(*handle.result(), 200) << algorithm;
        EXPECT_EQ(accepted, 1);
        EXPECT_EQ(rejected, 0);
        EXPECT_EQ(clock.sleeps(), (std::vector<double>{1, 1}));  // the two failed attempts
        ASSERT_EQ(pow.issued().size(), 1u);
        EXPECT_EQ(pow.issued()[0].targetPath, "/api/v0/users/login");
    }
}

TEST_F(LoopbackFixture, RegionResolvesFromTheServiceAndFallsBackWhenItFails) {
    std::atomic<int> status{200};
    server.route("GET", "/api/v0/ip_to_country_code", [&](const LocalService::Request&) {
        return LocalService::Response::json(envelope(R"({"ip":"203.0.113.7","code":"JP"})"), status);
    });
    const std::string url = server.baseUrl() + "/api/v0/ip_to_country_code";
    for (const auto& [code, expected] : {std::pair{200, RegionManager::Region::JP}, std::pair{502, RegionManager::Region::DE}}) {
        status = code;
        RegionManager::Environment e;
        e.ipToCountryCode = [this, url]() -> Concurrency::Task<std::optional<std::string>> {
            auto asking = fetch(session, url, Net::HTTPMethod::get);
            const auto response = co_await std::move(asking);
            const auto data = bizData(response);
            if (!data) co_return std::nullopt;
            co_return std::string(boost::json::parse(*data).as_object().at("code").as_string());
        };
        e.waitNetOk = []() -> Concurrency::Task<void> { co_return; };
        e.currentRegionCode = [] { return std::optional<std::string>("DE"); };
        bool fallback = false;
        e.clientMonitor = [&](const std::string&, const boost::json::object& extra) { fallback = extra.at("is_fallback").as_bool(); };
        RegionManager manager(e);
        auto handle = Concurrency::spawnOnMainActor([&manager] { return manager.resolveRegion(); });
        ASSERT_TRUE(Concurrency::runUntilFinished(handle));
        EXPECT_EQ(*handle.result(), expected);
        EXPECT_EQ(fallback, code != 200);
    }
}

TEST_F(LoopbackFixture, LocationHintFollowsTheTtlHeaderAndRetriesFailures) {
    std::atomic<int> calls{0};
    server.route("GET", "/query", [&](const LocalService::Request&) {
        const int n = ++calls;
        if (n == 2) return LocalService::Response::json("{}", 503);  // one failure between two answers
        auto r = LocalService::Response::json(envelope(R"({"value":"hint-)" + std::to_string(n) + R"("})"));
        r.headers.emplace_back("x-hif-ttl", n == 1 ? "+30" : "abc");
        return r;
    });
    SingleIpLoc::Environment e;
    e.getValue = [this](const std::string& url) -> Concurrency::Task<std::optional<SingleIpLoc::Answer>> {
        auto asking = fetch(session, url, Net::HTTPMethod::get);
        const auto response = co_await std::move(asking);
        const auto data = bizData(response);
        if (!data) co_return std::nullopt;
        SingleIpLoc::Answer answer{std::string(boost::json::parse(*data).as_object().at("value").as_string()),
                                   response.response->headers.value("X-hif-ttl")};
        co_return answer;
    };
    e.waitNetOk = []() -> Concurrency::Task<void> { co_return; };
    e.maxRetryIntervalSecs = [] { return std::uint64_t{600}; };
    TestClock clock;
    clock.state->limit = 3;
    e.sleep = clock.sleepFunction();
    SingleIpLoc loc(server.baseUrl() + "/query", e);
    ASSERT_TRUE(MainActor::runUntil([&] { return clock.sleeps().size() == 3; }));
    EXPECT_EQ(clock.sleeps(), (std::vector<double>{30, 1, 600}));
    EXPECT_EQ(loc.ipLoc(), "hint-3");  // the failure in between kept hint-1 until then
    ASSERT_TRUE(MainActor::runUntil([&] { return loc.ipLoc() == "hint-4"; }));
}

}  // namespace

}  // namespace LoopbackServiceTests
