#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/DateFormatter.hpp"

#include <gtest/gtest.h>

using Foundation::Calendar;
using Foundation::Date;
using Foundation::DateComponents;
using Foundation::DateFormatter;
using Foundation::Locale;
using Foundation::TimeZone;

namespace {

DateFormatter formatter(const char* locale, const char* zone) {
    DateFormatter f;
    f.setLocale(Locale(locale));
    f.setTimeZone(*TimeZone::fromIdentifier(zone));
    return f;
}

}  // namespace

TEST(DateFormatter, LocalisedTemplatesFollowTheLocaleAndZone) {
    auto english = formatter("en_US", "UTC");
    english.setLocalizedDateFormatFromTemplate("yyyyMMMdd");
    EXPECT_EQ(english.string(Date(0)), "Jan 01, 1970");
    english.setTimeZone(*TimeZone::fromIdentifier("America/New_York"));
    EXPECT_EQ(english.string(Date(0)), "Dec 31, 1969");

    auto chinese = formatter("zh_CN", "Asia/Shanghai");
    chinese.setLocalizedDateFormatFromTemplate("yyyyMMMdd");
    EXPECT_EQ(chinese.string(Date(0)), "1970年1月01日");
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("yyyyMMM", Locale("en_US")), "MMM yyyy");
}

TEST(DateFormatter, FixedPatternsWriteAndRead) {
    auto f = formatter("en_US_POSIX", "Asia/Shanghai");
    f.setDateFormat("yyyyMMdd HH:mm:ss");
    EXPECT_EQ(f.string(Date(1704067200)), "20240101 08:00:00");
    EXPECT_EQ(f.date("20240101 08:00:00"), Date(1704067200));
    EXPECT_FALSE(f.date("2024-01-01"));
    EXPECT_FALSE(f.date("20240101 08:00:00 trailing"));
}

TEST(Calendar, ComponentsAndDayComparisonsInAZone) {
    const Calendar shanghai(Calendar::Identifier::iso8601, *TimeZone::fromIdentifier("Asia/Shanghai"));
    const auto components = shanghai.dateComponents(Date(1704067200 - 1));  // 2024-01-01 07:59:59 local
    EXPECT_EQ(components.year, 2024);
    EXPECT_EQ(components.month, 1);
    EXPECT_EQ(components.day, 1);
    EXPECT_EQ(components.hour, 7);
    EXPECT_EQ(components.weekday, 2);  // Monday
    EXPECT_EQ(shanghai.firstWeekday(), 2);

    const Date now(1704110400);  // 2024-01-01 20:00 local
    EXPECT_TRUE(shanghai.isDateInToday(Date(1704038400), now));       // 00:00 local
    EXPECT_TRUE(shanghai.isDateInYesterday(Date(1704038399), now));   // 23:59:59 the day before
    EXPECT_FALSE(shanghai.isDate(Date(1704038399), now, Calendar::Component::month));
    EXPECT_EQ(shanghai.startOfDay(now), Date(1704038400));
    EXPECT_EQ(shanghai.date(DateComponents{.year = 2024, .month = 1, .day = 1}), Date(1704038400));
    EXPECT_EQ(shanghai.date(DateComponents{.year = 2023, .month = 13, .day = 1}), Date(1704038400));

    const Calendar newYork(Calendar::Identifier::gregorian, *TimeZone::fromIdentifier("America/New_York"));
    EXPECT_EQ(newYork.dateComponents(Date(0)).year, 1969);
    EXPECT_EQ(newYork.dateComponents(Date(0)).month, 12);
}
