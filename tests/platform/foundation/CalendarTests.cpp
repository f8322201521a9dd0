/*
 * Checks calendar fields, day comparisons and date building on fixed instants. The two zones lie
 * on opposite sides of UTC, so the local day and even the year can differ from UTC. The moment
 * that counts as now is passed in, which keeps the results independent of the clock.
 */
#include "platform/foundation/Calendar.hpp"

#include <gtest/gtest.h>

namespace CalendarTests {

using Foundation::Calendar;
using Foundation::Date;
using Foundation::DateComponents;
using Foundation::TimeZone;

TEST(Calendar, ComponentsAndDayComparisonsInAZone) {
    const Calendar shanghai(Calendar::Identifier::iso8601, *TimeZone::fromIdentifier("Asia/Shanghai"));
    // In UTC this is still 2023-12-31 23:59:59, and the eight hours added move it into the next
    // year.
    const auto components = shanghai.dateComponents(Date(1704067200 - 1));  // 2024-01-01 07:59:59 local
    EXPECT_EQ(components.year, 2024);
    EXPECT_EQ(components.month, 1);
    EXPECT_EQ(components.day, 1);
    EXPECT_EQ(components.hour, 7);
    EXPECT_EQ(components.weekday, 2);  // Monday
    // Weekdays count from Sunday as 1, so an ISO week starting on Monday gives 2.
    EXPECT_EQ(shanghai.firstWeekday(), 2);

    const Date now(1704110400);  // 2024-01-01 20:00 local
    EXPECT_TRUE(shanghai.isDateInToday(Date(1704038400), now));       // 00:00 local
    EXPECT_TRUE(shanghai.isDateInYesterday(Date(1704038399), now));   // 23:59:59 the day before
    // The two instants are less than a day apart, but one is in December and the other in January.
    EXPECT_FALSE(shanghai.isDate(Date(1704038399), now, Calendar::Component::month));
    EXPECT_EQ(shanghai.startOfDay(now), Date(1704038400));
    EXPECT_EQ(shanghai.date(DateComponents{.year = 2024, .month = 1, .day = 1}), Date(1704038400));
    // Month 13 of 2023 is not refused but rolls over to January 2024.
    EXPECT_EQ(shanghai.date(DateComponents{.year = 2023, .month = 13, .day = 1}), Date(1704038400));

    const Calendar newYork(Calendar::Identifier::gregorian, *TimeZone::fromIdentifier("America/New_York"));
    // The epoch is 19:00 on 31 December 1969 in New York.
    EXPECT_EQ(newYork.dateComponents(Date(0)).year, 1969);
    EXPECT_EQ(newYork.dateComponents(Date(0)).month, 12);
}

}  // namespace CalendarTests
