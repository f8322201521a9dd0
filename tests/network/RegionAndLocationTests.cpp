#include "TestClock.hpp"

#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/network/IpLoc.hpp"
#include "src/network/RegionManager.hpp"
#include "src/network/SingleIpLoc.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

namespace RegionAndLocationTests {

namespace {

using Region = RegionManager::Region;

struct RegionFixture : ::testing::Test {
    TestClock clock;
    std::optional<std::string> serviceCode;
    std::optional<std::string> localeRegion;
    bool networkUp = true;
    std::vector<std::pair<std::string, boost::json::object>> monitored;
    int requests = 0;

    RegionManager::Environment environment() {
        RegionManager::Environment e;
        e.ipToCountryCode = [this]() -> Concurrency::Task<std::optional<std::string>> {
            ++requests;
            co_return serviceCode;
        };
        e.waitNetOk = [this]() -> Concurrency::Task<void> {
            if (networkUp) co_return;
            // Never reachable: parks until the test ends.
            auto never = [](Concurrency::UnsafeContinuation<void>) {};
            co_await Concurrency::withUnsafeContinuation<void>(never);
        };
        e.currentRegionCode = [this] { return localeRegion; };
        e.clientMonitor = [this](const std::string& name, const boost::json::object& extra) {
            monitored.emplace_back(name, extra);
        };
        e.sleep = clock.sleepFunction();
        e.now = clock.nowFunction();
        return e;
    }

    std::optional<Region> resolve(RegionManager& manager) {
        auto handle = Concurrency::spawnOnMainActor([&manager] { return manager.resolveRegion(); });
        if (!Concurrency::runUntilFinished(handle)) return std::nullopt;
        return *handle.result();
    }
};

TEST_F(RegionFixture, ServiceAnswerDecidesWithoutFallback) {
    struct Case {
        std::optional<std::string> code;
        Region expected;
        int group;
        bool fallback;
    };
    const Case cases[] = {
        {"JP", Region::JP, 0, false},
        {"CN", Region::CN, 1, false},
        {"US", Region::US, 2, false},
        {"cn", Region::others, 2, false},  // exact and case-sensitive: no locale fallback
        {"XX", Region::others, 2, false},
    };
    for (const auto& c : cases) {
        serviceCode = c.code;
        localeRegion = "DE";
        monitored.clear();
        RegionManager manager(environment());
        EXPECT_EQ(manager.regionGroup(), 2);  // not resolved yet
        std::vector<std::optional<Region>> published;
        int willChange = 0;
        auto s1 = manager.region.sink([&](std::optional<Region> r) { published.push_back(r); });
        auto s2 = manager.objectWillChange.sink([&](Combine::Void) { ++willChange; });
        EXPECT_EQ(resolve(manager), c.expected);
        EXPECT_EQ(manager.region.wrappedValue(), c.expected);
        EXPECT_EQ(manager.regionGroup(), c.group);
        EXPECT_EQ(published, (std::vector<std::optional<Region>>{std::nullopt, c.expected}));
        EXPECT_EQ(willChange, 1);
        ASSERT_EQ(monitored.size(), 1u);
        EXPECT_EQ(monitored[0].first, "ip_location");
        EXPECT_EQ(monitored[0].second.at("is_fallback").as_bool(), c.fallback);
    }
}

TEST_F(RegionFixture, FailedRequestFallsBackToTheLocaleRegion) {
    serviceCode.reset();
    for (const auto& [locale, expected] : {std::pair<std::optional<std::string>, Region>{"DE", Region::DE},
                                           {std::nullopt, Region::others},
                                           {"ZZ", Region::others}}) {
        localeRegion = locale;
        monitored.clear();
        RegionManager manager(environment());
        EXPECT_EQ(resolve(manager), expected);
        ASSERT_EQ(monitored.size(), 1u);
        EXPECT_TRUE(monitored[0].second.at("is_fallback").as_bool());
    }
}

TEST_F(RegionFixture, AnUnreachableNetworkDelaysTheRequestByNineSeconds) {
    networkUp = false;
    serviceCode = "SG";
    RegionManager manager(environment());
    EXPECT_EQ(resolve(manager), Region::SG);
    EXPECT_EQ(requests, 1);
    ASSERT_EQ(monitored.size(), 1u);
    EXPECT_DOUBLE_EQ(monitored[0].second.at("wait_net_duration").as_double(), 9000.0);
    EXPECT_FALSE(monitored[0].second.at("is_fallback").as_bool());
    EXPECT_EQ(clock.sleeps(), (std::vector<double>{9.0}));
}

TEST(RegionManagerRegion, RawValuesAndGroups) {
    EXPECT_EQ(Foundation::RawEnum<Region>::values.size(), 184u);
    EXPECT_EQ(Foundation::toRaw(Region::AD), "AD");
    EXPECT_EQ(Foundation::toRaw(Region::ZW), "ZW");
    EXPECT_EQ(Foundation::toRaw(Region::others), "others");
    EXPECT_EQ(RegionManager::regionFromRawValue("YU"), Region::YU);
    EXPECT_EQ(RegionManager::regionFromRawValue("others"), Region::others);
    EXPECT_FALSE(RegionManager::regionFromRawValue("jp").has_value());
    int asiaPacific = 0;
    for (std::size_t i = 0; i < 184; ++i) asiaPacific += RegionManager::regionGroup(static_cast<Region>(i)) == 0;
    EXPECT_EQ(asiaPacific, 60);
    EXPECT_EQ(RegionManager::regionGroup(Region::KT), 0);
    EXPECT_EQ(RegionManager::regionGroup(Region::others), 2);
}

// An endpoint scripted answer by answer; nothing (a failure) once the script is used up.
struct LocationFixture : ::testing::Test {
    TestClock clock;
    std::deque<std::optional<SingleIpLoc::Answer>> script;
    std::uint64_t maxRetry = 600;
    int queries = 0;

    SingleIpLoc::Environment environment() {
        SingleIpLoc::Environment e;
        e.getValue = [this](const std::string& url) -> Concurrency::Task<std::optional<SingleIpLoc::Answer>> {
            EXPECT_EQ(url, "https://loc.example/query");
            ++queries;
            if (script.empty()) co_return std::nullopt;
            auto next = script.front();
            script.pop_front();
            co_return next;
        };
        e.waitNetOk = []() -> Concurrency::Task<void> { co_return; };
        e.maxRetryIntervalSecs = [this] { return maxRetry; };
        e.sleep = clock.sleepFunction();
        return e;
    }

    std::vector<double> run(std::size_t sleeps) {
        clock.state->limit = sleeps;
        SingleIpLoc loc("https://loc.example/query", environment());
        Concurrency::MainActor::runUntil([&] { return clock.sleeps().size() >= sleeps; });
        Concurrency::MainActor::drain();
        lastValue = loc.ipLoc();
        return clock.sleeps();
    }
    std::optional<std::string> lastValue;
};

TEST_F(LocationFixture, FailuresBackOffDoublingUpToTheSetting) {
    std::vector<double> expected{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 600, 600};
    EXPECT_EQ(run(12), expected);
    EXPECT_FALSE(lastValue.has_value());
}

TEST_F(LocationFixture, ASmallOrZeroSettingCapsTheBackOffButNeverBelowOneSecond) {
    maxRetry = 10;
    EXPECT_EQ(run(6), (std::vector<double>{1, 2, 4, 8, 10, 10}));
    clock = TestClock();
    maxRetry = 0;
    EXPECT_EQ(run(4), (std::vector<double>{1, 1, 1, 1}));
    // Answers without a lifetime wait the setting, and at 0 still a second; an explicit 0 does not.
    clock = TestClock();
    script = {SingleIpLoc::Answer{"v1", std::nullopt}, SingleIpLoc::Answer{"v2", "0"}, SingleIpLoc::Answer{"v3", "abc"}};
    EXPECT_EQ(run(4), (std::vector<double>{1, 0, 1, 1}));
}

TEST_F(LocationFixture, LifetimeComesFromTheTtlHeader) {
    script = {SingleIpLoc::Answer{"v1", "30"}, SingleIpLoc::Answer{"v2", "+30"}, SingleIpLoc::Answer{"v3", "abc"},
              SingleIpLoc::Answer{"v4", "-5"}, SingleIpLoc::Answer{"v5", std::nullopt}, SingleIpLoc::Answer{"v6", "0"},
              SingleIpLoc::Answer{"", "99999999999999999999999"}};
    // After the script: one failure, retried after 1 s; the last good value stays.
    EXPECT_EQ(run(8), (std::vector<double>{30, 30, 600, 600, 600, 0, 600, 1}));
    EXPECT_EQ(lastValue, "");  // an empty value is kept and sent unchanged
    EXPECT_EQ(queries, 9);  // the seven answers, then two failures
}

TEST_F(LocationFixture, ValuesThatAreNotHeaderTextAreNotKept) {
    script = {SingleIpLoc::Answer{"good", "5"}, SingleIpLoc::Answer{"bad\r\nX-Injected: 1", "5"}};
    EXPECT_EQ(run(2), (std::vector<double>{5, 5}));
    EXPECT_EQ(lastValue, "good");
}

TEST(SingleIpLoc, ParsingHelpers) {
    EXPECT_EQ(SingleIpLoc::parseLifetime("18446744073709551615"), 18446744073709551615ULL);
    EXPECT_FALSE(SingleIpLoc::parseLifetime("18446744073709551616").has_value());
    EXPECT_FALSE(SingleIpLoc::parseLifetime("").has_value());
    EXPECT_FALSE(SingleIpLoc::parseLifetime("+").has_value());
    EXPECT_FALSE(SingleIpLoc::parseLifetime("++1").has_value());
    EXPECT_FALSE(SingleIpLoc::parseLifetime(" 1").has_value());
    EXPECT_EQ(SingleIpLoc::seconds(18446744073709551615ULL).count() / 1'000'000'000, 9223372036);
    EXPECT_TRUE(SingleIpLoc::isValidHeaderValue("a b\tc\x80"));
    EXPECT_FALSE(SingleIpLoc::isValidHeaderValue(std::string("a\0b", 3)));
    EXPECT_FALSE(SingleIpLoc::isValidHeaderValue("a\x7f"));
}

TEST(IpLoc, HintsWithoutAUrlAreNeverQueried) {
    int queries = 0;
    SingleIpLoc::Environment e;
    e.getValue = [&](const std::string&) -> Concurrency::Task<std::optional<SingleIpLoc::Answer>> {
        ++queries;
        co_return SingleIpLoc::Answer{"hint", "60"};
    };
    e.waitNetOk = []() -> Concurrency::Task<void> { co_return; };
    TestClock clock;
    clock.state->limit = 0;  // the first pause ends the loop
    e.sleep = clock.sleepFunction();
    IpLoc loc("https://leim.example/query", std::nullopt, e);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return loc.leim().has_value(); }));
    EXPECT_EQ(loc.leim(), "hint");
    EXPECT_FALSE(loc.dliq().has_value());
    EXPECT_EQ(loc.ipLocDliq(), nullptr);
    EXPECT_EQ(queries, 1);
}

}  // namespace

}  // namespace RegionAndLocationTests
