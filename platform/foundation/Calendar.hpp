#pragma once

#include <cstdint>
#include <optional>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/TimeZone.hpp"

namespace Foundation {

// The fields of a date in a calendar. Absent fields are not set (when building a date) or
// were not asked for.
struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;    // 1 ... 12
    std::optional<int> day;      // 1 ... 31
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> weekday;  // 1 = Sunday ... 7 = Saturday
    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// Gregorian reckoning in a time zone. The ISO 8601 calendar is the same reckoning with weeks that
// start on Monday and count from the first week with four days.
class Calendar {
public:
    enum class Identifier { gregorian, iso8601 };
    enum class Component { year, month, day };

    explicit Calendar(Identifier identifier = Identifier::gregorian, TimeZone timeZone = TimeZone::current());
    // The user's calendar: Gregorian in the current time zone.
    static Calendar current() { return Calendar(); }

    Identifier identifier() const { return identifier_; }
    const TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(TimeZone zone) { timeZone_ = std::move(zone); }
    int firstWeekday() const { return identifier_ == Identifier::iso8601 ? 2 : 1; }

    DateComponents dateComponents(Date date) const;
    // nullopt when the components name no date (a month 13 is carried into the next year).
    std::optional<Date> date(const DateComponents& components) const;
    std::optional<Date> date(Date date, Component component, int value) const;  // adding a value
    Date startOfDay(Date date) const;

    bool isDate(Date a, Date b, Component granularity) const;
    bool isDateInSameDay(Date a, Date b) const { return isDate(a, b, Component::day); }
    bool isDateInToday(Date date, Date now = Date::now()) const { return isDateInSameDay(date, now); }
    bool isDateInYesterday(Date date, Date now = Date::now()) const;

    // The reckonings made so far, each a copy of the thread's calendar set to a date: a conversion
    // or a comparison of two dates costs one or two.
    static std::uint64_t reckoningCount();

private:
    Identifier identifier_;
    TimeZone timeZone_;
};

}  // namespace Foundation
