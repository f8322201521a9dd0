#include "platform/foundation/Date.hpp"

#include <gtest/gtest.h>

namespace DateTests {

using Foundation::Date;

TEST(Date, MeasuresSecondsSince1970) {
    const Date epoch;
    EXPECT_EQ(epoch.timeIntervalSince1970(), 0);
    const Date later(1.5);
    EXPECT_EQ(later.timeIntervalSince(epoch), 1.5);
    EXPECT_EQ(epoch.addingTimeInterval(1.5), later);
    EXPECT_LT(epoch, later);
    // Now is well after 2020 and agrees with itself within a generous second.
    EXPECT_GT(Date::now().timeIntervalSince1970(), 1577836800.0);
    EXPECT_NEAR(Date::now().timeIntervalSinceNow(), 0, 1.0);
}

}  // namespace DateTests
