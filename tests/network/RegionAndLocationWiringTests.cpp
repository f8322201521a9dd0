// The region and the location hints on the guest client, against the local service over real HTTP.
#include "tests/network/HttpFixture.hpp"
#include "tests/network/TestClock.hpp"

#include "src/network/GuestApi.hpp"
#include "src/network/IpLoc.hpp"
#include "src/network/RegionManager.hpp"

#include <atomic>

namespace RegionAndLocationWiringTests {

using Concurrency::MainActor;
using Concurrency::Task;
using LocalService::envelope;
using LocalService::envelopeResponse;

namespace {

constexpr const char* kGuestToken = "gt-00000000-0000-4000-8000-000000000000";

class RegionAndLocationWiringTests : public HttpFixture {
  protected:
    std::shared_ptr<GuestApi> guest = std::make_shared<GuestApi>(std::make_shared<Http>(std::nullopt, kGuestToken));
};

// The service's code decides through GuestApi::ipToRegion; a failed request falls back to the
// locale's region.
TEST_F(RegionAndLocationWiringTests, RegionComesFromTheGuestRegionRequest) {
    std::atomic<int> status{200};
    server.route("GET", "/api/v0/ip_to_country_code", [&](const LocalService::Request&) {
        return envelopeResponse(envelope(0, 0, R"({"ip":"203.0.113.7","code":"JP"})"), status);
    });
    for (const auto& [code, expected] :
         {std::pair{200, RegionManager::Region::JP}, std::pair{502, RegionManager::Region::DE}}) {
        status = code;
        auto environment = RegionManager::guestEnvironment(guest);
        environment.waitNetOk = []() -> Task<void> { co_return; };
        environment.currentRegionCode = [] { return std::optional<std::string>("DE"); };
        environment.sleep = TestClock().sleepFunction();
        RegionManager manager(environment);
        EXPECT_EQ(run([&manager] { return manager.resolveRegion(); }), expected) << code;
        EXPECT_EQ(manager.region.wrappedValue(), expected);
    }
    const auto sent = server.requestsTo("/api/v0/ip_to_country_code");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].header("x-guest-token"), kGuestToken);
    EXPECT_EQ(sent[0].query, "");
}

// A hint fetched through GuestApi::getValue goes into every later request; its "X-hif-ttl" sets the
// next query, and a failing endpoint backs off no further than the injected setting.
TEST_F(RegionAndLocationWiringTests, HintsFromTheGuestLookupGoIntoRequestHeaders) {
    server.route("GET", "/query", [&](const LocalService::Request& request) {
        if (request.query == "h=dliq") return envelopeResponse("{}", 503);
        auto response = envelopeResponse(envelope(0, 0, R"({"value":"leim-7"})"));
        response.headers.emplace_back("x-hif-ttl", "45");
        return response;
    });
    HttpHooks::shared().hifMaxRetryIntervalSecs = [] { return std::uint64_t{3}; };
    // One clock per endpoint: each loop ends at its clock's limit.
    const auto lookUp = [this](const TestClock& clock, std::size_t limit) {
        auto environment = IpLoc::guestEnvironment(guest);
        environment.waitNetOk = []() -> Task<void> { co_return; };
        clock.state->limit = limit;
        environment.sleep = clock.sleepFunction();
        return environment;
    };
    const TestClock leimClock;
    const TestClock dliqClock;
    const IpLoc loc(server.baseUrl() + "/query?h=leim", std::nullopt, lookUp(leimClock, 1));
    const IpLoc failing(std::nullopt, server.baseUrl() + "/query?h=dliq", lookUp(dliqClock, 4));
    ASSERT_TRUE(MainActor::runUntil(
        [&] { return leimClock.sleeps().size() == 1 && dliqClock.sleeps().size() == 4; }));
    EXPECT_EQ(leimClock.sleeps(), std::vector<double>{45});
    EXPECT_EQ(dliqClock.sleeps(), (std::vector<double>{1, 2, 3, 3}));
    EXPECT_EQ(loc.leim(), "leim-7");
    EXPECT_FALSE(failing.dliq().has_value());

    HttpHooks::shared().ipLocLeim = [&loc] { return loc.leim(); };
    HttpHooks::shared().ipLocDliq = [&failing] { return failing.dliq(); };
    ASSERT_TRUE(run([this] { return guest->ipToRegion(); }));
    const auto sent = server.requestsTo("/api/v0/ip_to_country_code").at(0);
    EXPECT_EQ(sent.header("x-hif-leim"), "leim-7");
    EXPECT_FALSE(sent.hasHeader("x-hif-dliq"));
}

// Whatever a hint holds, only valid header text reaches the request: a hint that would break the
// header block is left out, an empty one is sent as it is.
TEST_F(RegionAndLocationWiringTests, OnlyValidHeaderTextIsSentAsAHint) {
    struct Case {
        std::string hint;
        bool sent;
    };
    const Case cases[] = {{"opaque hint\t1", true}, {"", true}, {"a\r\nX-Injected: 1", false}, {"a\nb", false},
                          {std::string("a\0b", 3), false}};
    for (const auto& c : cases) {
        server.clearRequests();
        HttpHooks::shared().ipLocDliq = [hint = c.hint] { return std::optional<std::string>(hint); };
        ASSERT_TRUE(run([this] { return guest->ipToRegion(); }));
        const auto sent = server.requestsTo("/api/v0/ip_to_country_code").at(0);
        EXPECT_EQ(sent.hasHeader("x-hif-dliq"), c.sent) << c.hint;
        if (c.sent) {
            EXPECT_EQ(sent.header("x-hif-dliq"), c.hint);
        }
        EXPECT_FALSE(sent.hasHeader("X-Injected"));
    }
}

}  // namespace

}  // namespace RegionAndLocationWiringTests
