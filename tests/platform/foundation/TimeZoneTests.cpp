/*
 * Looks zones up by identifier and by fixed offset, and follows how the current zone is picked:
 * one set in code, or else the TZ variable, or else the host's zone. Both the set zone and TZ
 * belong to the whole process, so the fixture clears the first and the second test puts the other
 * back.
 */
#include "platform/foundation/TimeZone.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace TimeZoneTests {

using Foundation::TimeZone;

namespace {

struct TimeZoneOverride : ::testing::Test {
    ~TimeZoneOverride() override { TimeZone::setCurrent(std::nullopt); }
};

}  // namespace

TEST_F(TimeZoneOverride, Offsets) {
    EXPECT_EQ(TimeZone::fromIdentifier("Asia/Shanghai")->secondsFromGMT(), 28800);
    const auto newYork = TimeZone::fromIdentifier("America/New_York");
    ASSERT_TRUE(newYork);
    EXPECT_EQ(newYork->secondsFromGMT(Foundation::Date(1704067200)), -18000);  // January: standard time
    EXPECT_EQ(newYork->secondsFromGMT(Foundation::Date(1719792000)), -14400);  // July: daylight time
    EXPECT_FALSE(TimeZone::fromIdentifier("Mars/Olympus"));
    // 19800 seconds are 5 hours and 30 minutes, hence +0530; 19 hours, below, lie outside the
    // range taken.
    EXPECT_EQ(TimeZone::fromSecondsFromGMT(19800)->identifier(), "GMT+0530");
    EXPECT_EQ(TimeZone::fromSecondsFromGMT(-18000)->secondsFromGMT(), -18000);
    EXPECT_FALSE(TimeZone::fromSecondsFromGMT(19 * 3600));
    TimeZone::setCurrent(TimeZone::fromIdentifier("Asia/Shanghai"));
    EXPECT_EQ(TimeZone::current().identifier(), "Asia/Shanghai");
}

// The system's zone is found once and kept, yet a change of the TZ variable is seen at the next read.
TEST_F(TimeZoneOverride, TheSystemsZoneFollowsTheTzVariable) {
    const char* before = std::getenv("TZ");
    // Copied, because setenv may invalidate the pointer getenv gave.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    for (const char* zone : {"Asia/Shanghai", "America/New_York", ":Europe/Paris", "Asia/Shanghai"}) {
        ::setenv("TZ", zone, 1);
        // A leading colon is allowed in TZ and is not part of the identifier.
        const std::string expected = zone[0] == ':' ? zone + 1 : zone;
        EXPECT_EQ(TimeZone::current().identifier(), expected);
        EXPECT_EQ(TimeZone::current().identifier(), expected) << "read again";
    }
    ::setenv("TZ", "Mars/Olympus", 1);
    const auto host = TimeZone::current();
    EXPECT_NE(host.identifier(), "Asia/Shanghai") << "an unknown TZ falls back to the host's zone";
    // The checks above do not return on failure, so TZ is put back either way.
    if (saved) {
        ::setenv("TZ", saved->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
}

}  // namespace TimeZoneTests
