#include "platform/foundation/TimeZone.hpp"

#include <gtest/gtest.h>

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
    EXPECT_EQ(TimeZone::fromSecondsFromGMT(19800)->identifier(), "GMT+0530");
    EXPECT_EQ(TimeZone::fromSecondsFromGMT(-18000)->secondsFromGMT(), -18000);
    EXPECT_FALSE(TimeZone::fromSecondsFromGMT(19 * 3600));
    TimeZone::setCurrent(TimeZone::fromIdentifier("Asia/Shanghai"));
    EXPECT_EQ(TimeZone::current().identifier(), "Asia/Shanghai");
}

}  // namespace TimeZoneTests
