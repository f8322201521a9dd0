/*
 * Turns instants into Gregorian date fields and back with ICU. Each conversion takes its own clone
 * of a calendar that the thread keeps per kind, zone and default locale, so threads share no ICU
 * object and no setting leaks from one call into the next. Comparisons and day arithmetic are
 * built on those conversions: startOfDay goes out to fields and back, and isDateInYesterday steps
 * back a day and then compares fields. ICU reckons in milliseconds and Date in seconds, hence the
 * factor of 1000 at each crossing.
 */
#include "platform/foundation/Calendar.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace Foundation {

namespace {

// Shared by all threads, hence atomic; makeCalendar raises it on each call, whether or not the
// calendar was already cached.
std::atomic<std::uint64_t> calendarsTaken{0};

std::unique_ptr<icu::GregorianCalendar> newCalendar(Calendar::Identifier identifier, const TimeZone& zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.identifier())), status);
    if (U_FAILURE(status)) return nullptr;
    if (identifier == Calendar::Identifier::iso8601) {
        // ICU takes both week rules from the default locale, so the ISO ones have to be set over
        // them.
        calendar->setFirstDayOfWeek(UCAL_MONDAY);
        calendar->setMinimalDaysInFirstWeek(4);
    }
    // Proleptic Gregorian for every date, as the platform reckons.
    calendar->setGregorianChange(-8.64e15, status);
    return calendar;
}

// A copy of the thread's calendar of that kind, zone and locale: making one reads the zone's and the
// locale's data, a good part of a millisecond, and a list of conversations asks for hundreds of dates.
std::unique_ptr<icu::GregorianCalendar> makeCalendar(Calendar::Identifier identifier, const TimeZone& zone) {
    ++calendarsTaken;
    using Key = std::tuple<Calendar::Identifier, std::string, std::string>;
    // One map per thread, so it needs no lock. The calendars in it are only cloned, never set to a
    // date.
    thread_local std::map<Key, std::unique_ptr<icu::GregorianCalendar>> made;
    // The default locale is part of the key because newCalendar names no locale, so ICU uses the
    // default one; after a change of default a new entry is made.
    Key key{identifier, zone.identifier(), icu::Locale::getDefault().getName()};
    auto found = made.find(key);
    if (found == made.end()) {
        auto calendar = newCalendar(identifier, zone);
        if (!calendar) return nullptr;
        found = made.emplace(std::move(key), std::move(calendar)).first;
    }
    return std::unique_ptr<icu::GregorianCalendar>(found->second->clone());
}

UCalendarDateFields field(Calendar::Component component) {
    switch (component) {
        case Calendar::Component::year: return UCAL_YEAR;
        case Calendar::Component::month: return UCAL_MONTH;
        case Calendar::Component::day: return UCAL_DATE;
    }
    return UCAL_DATE;
}

}  // namespace

std::uint64_t Calendar::reckoningCount() { return calendarsTaken.load(); }

Calendar::Calendar(Identifier identifier, TimeZone timeZone) : identifier_(identifier), timeZone_(std::move(timeZone)) {}

DateComponents Calendar::dateComponents(Date date) const {
    const auto calendar = makeCalendar(identifier_, timeZone_);
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date.timeIntervalSince1970() * 1000.0, status);
    DateComponents components;
    const auto get = [&](UCalendarDateFields f) { return calendar->get(f, status); };
    const int era = get(UCAL_ERA);
    const int year = get(UCAL_YEAR);
    // ICU counts years within an era, without a year 0. Here 1 BC becomes 0 and 2 BC becomes -1,
    // so the years run on without a gap; date() turns them back the same way.
    components.year = era == icu::GregorianCalendar::BC ? 1 - year : year;
    components.month = get(UCAL_MONTH) + 1;
    components.day = get(UCAL_DATE);
    components.hour = get(UCAL_HOUR_OF_DAY);
    components.minute = get(UCAL_MINUTE);
    components.second = get(UCAL_SECOND);
    components.weekday = get(UCAL_DAY_OF_WEEK);
    if (U_FAILURE(status)) return {};
    return components;
}

// Absent fields fall back to 1 January of year 1, 00:00:00. The weekday is not read.
std::optional<Date> Calendar::date(const DateComponents& components) const {
    const auto calendar = makeCalendar(identifier_, timeZone_);
    if (!calendar) return std::nullopt;
    // Drops the time the calendar was made with; otherwise its milliseconds, which nothing below
    // sets, would end up in the result.
    calendar->clear();
    calendar->setLenient(true);
    const int year = components.year.value_or(1);
    if (year <= 0) {
        calendar->set(UCAL_ERA, icu::GregorianCalendar::BC);
        calendar->set(UCAL_YEAR, 1 - year);
    } else {
        calendar->set(UCAL_YEAR, year);
    }
    calendar->set(UCAL_MONTH, components.month.value_or(1) - 1);
    calendar->set(UCAL_DATE, components.day.value_or(1));
    calendar->set(UCAL_HOUR_OF_DAY, components.hour.value_or(0));
    calendar->set(UCAL_MINUTE, components.minute.value_or(0));
    calendar->set(UCAL_SECOND, components.second.value_or(0));
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date(millis / 1000.0);
}

std::optional<Date> Calendar::date(Date date, Component component, int value) const {
    const auto calendar = makeCalendar(identifier_, timeZone_);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date.timeIntervalSince1970() * 1000.0, status);
    // Works on calendar fields, not on a fixed number of seconds: 31 January plus one month is
    // held to the last day of February.
    calendar->add(field(component), value, status);
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date(millis / 1000.0);
}

Date Calendar::startOfDay(Date date) const {
    auto components = dateComponents(date);
    components.hour = 0;
    components.minute = 0;
    components.second = 0;
    components.weekday.reset();
    return this->date(components).value_or(date);
}

bool Calendar::isDate(Date a, Date b, Component granularity) const {
    const auto x = dateComponents(a);
    const auto y = dateComponents(b);
    // Coarsest field first: 5 May 2023 and 5 May 2024 already differ here, whatever the
    // granularity.
    if (x.year != y.year) return false;
    if (granularity == Component::year) return true;
    if (x.month != y.month) return false;
    if (granularity == Component::month) return true;
    return x.day == y.day;
}

bool Calendar::isDateInYesterday(Date date, Date now) const {
    // A calendar day back, not 86400 seconds, since a day with a clock change can last 23 or 25
    // hours.
    const auto yesterday = this->date(now, Component::day, -1);
    return yesterday && isDateInSameDay(date, *yesterday);
}

}  // namespace Foundation
