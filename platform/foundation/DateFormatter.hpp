#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/TimeZone.hpp"

namespace Foundation {

// Writes and reads dates with a pattern of the Unicode date-field symbols ("yyyy-MM-dd HH:mm").
// It starts with the current locale and time zone and the Gregorian calendar.
class DateFormatter {
public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);

    const Locale& locale() const { return locale_; }
    void setLocale(Locale locale) { locale_ = std::move(locale); }
    const TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(TimeZone zone) { timeZone_ = std::move(zone); }

    const std::string& dateFormat() const { return dateFormat_; }
    void setDateFormat(std::string pattern) { dateFormat_ = std::move(pattern); }
    // The locale's own pattern for the fields of a template: "yyyyMMMdd" gives "MMM dd, yyyy" in
    // English and "yyyy年M月dd日" in Chinese. Uses the locale set at the time of the call.
    void setLocalizedDateFormatFromTemplate(std::string_view dateTemplate);
    static std::string dateFormatFromTemplate(std::string_view dateTemplate, const Locale& locale);

    std::string string(Date date) const;
    // nullopt when the text does not follow the pattern.
    std::optional<Date> date(std::string_view text) const;

private:
    Locale locale_;
    TimeZone timeZone_;
    std::string dateFormat_;
};

}  // namespace Foundation
