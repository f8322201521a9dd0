/*
 * Formats and parses dates through ICU, using the pattern, locale and time zone held by the
 * formatter. Both directions build a fresh ICU format through makeFormat on each call, so a
 * changed setting takes effect at the next call and the const methods keep no ICU state between
 * them. Templates are turned into a concrete pattern beforehand, and only that pattern is stored.
 */
#include "platform/foundation/DateFormatter.hpp"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace Foundation {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Returns null when ICU refuses the pattern or the locale; string() then gives empty text and
// date() nullopt.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const Locale& locale, const TimeZone& zone) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.identifier().c_str());
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), icuLocale, status);
    if (U_FAILURE(status)) return nullptr;
    // Always the Gregorian calendar, whatever calendar the locale would pick.
    auto calendar = std::make_unique<icu::GregorianCalendar>(icuLocale, status);
    if (U_FAILURE(status)) return nullptr;
    calendar->adoptTimeZone(icu::TimeZone::createTimeZone(unicode(zone.identifier())));
    // The format takes ownership, hence the release().
    format->adoptCalendar(calendar.release());
    // Must follow adoptCalendar, because strictness is also a setting of the calendar in use. With
    // it, 30 February fails to parse instead of rolling over into March.
    format->setLenient(false);
    return format;
}

}  // namespace

DateFormatter::DateFormatter() : locale_(Locale::current()), timeZone_(TimeZone::current()) {}
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(const DateFormatter& other) = default;
DateFormatter& DateFormatter::operator=(const DateFormatter& other) = default;

std::string DateFormatter::dateFormatFromTemplate(std::string_view dateTemplate, const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.identifier().c_str()), status));
    if (U_FAILURE(status)) return std::string(dateTemplate);
    // Matching all field lengths keeps the widths the template asks for, so "dd" stays two digits
    // even where the locale would write one.
    const auto pattern = generator->getBestPattern(unicode(dateTemplate), UDATPG_MATCH_ALL_FIELDS_LENGTH, status);
    if (U_FAILURE(status)) return std::string(dateTemplate);
    return utf8(pattern);
}

void DateFormatter::setLocalizedDateFormatFromTemplate(std::string_view dateTemplate) {
    dateFormat_ = dateFormatFromTemplate(dateTemplate, locale_);
}

std::string DateFormatter::string(Date date) const {
    const auto format = makeFormat(dateFormat_, locale_, timeZone_);
    if (!format) return {};
    icu::UnicodeString out;
    format->format(date.timeIntervalSince1970() * 1000.0, out);
    return utf8(out);
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
    const auto format = makeFormat(dateFormat_, locale_, timeZone_);
    if (!format) return std::nullopt;
    const auto input = unicode(text);
    icu::ParsePosition position(0);
    const UDate parsed = format->parse(input, position);
    // ICU stops at the first text it cannot use and still reports success, so anything left over,
    // as in "2024-01-01x", is refused here. The position counts UTF-16 units, which is why it is
    // compared with input and not with the UTF-8 text.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date(parsed / 1000.0);
}

}  // namespace Foundation
