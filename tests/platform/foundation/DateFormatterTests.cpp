/*
 * Checks that dates are written in the order and words of a locale, shifted to a time zone, and
 * that fixed patterns can be read back. The helper sets locale and zone explicitly, so the
 * machine's own settings do not affect the results.
 */
#include "platform/foundation/DateFormatter.hpp"

#include <gtest/gtest.h>

namespace DateFormatterTests {

using Foundation::Date;
using Foundation::DateFormatter;
using Foundation::Locale;
using Foundation::TimeZone;

namespace {

// The zone is dereferenced unchecked, so the identifier must be one that exists.
DateFormatter formatter(const char* locale, const char* zone) {
    DateFormatter f;
    f.setLocale(Locale(locale));
    f.setTimeZone(*TimeZone::fromIdentifier(zone));
    return f;
}

}  // namespace

TEST(DateFormatter, LocalisedTemplatesFollowTheLocaleAndZone) {
    auto english = formatter("en_US", "UTC");
    // A template only names the wanted fields; their order and the comma come from the locale.
    english.setLocalizedDateFormatFromTemplate("yyyyMMMdd");
    EXPECT_EQ(english.string(Date(0)), "Jan 01, 1970");
    // The zone changes without setting the template again, and five hours behind UTC the epoch
    // falls on the previous day.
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
    // The text must fit the pattern and be used up completely, so trailing characters also make
    // reading fail.
    EXPECT_FALSE(f.date("2024-01-01"));
    EXPECT_FALSE(f.date("20240101 08:00:00 trailing"));
}

}  // namespace DateFormatterTests
