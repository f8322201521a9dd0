#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.hpp"

namespace Foundation {

// A time zone by its identifier ("Asia/Shanghai", "America/New_York", "GMT+0800").
class TimeZone {
public:
    // nullopt for an identifier the time-zone database does not know.
    static std::optional<TimeZone> fromIdentifier(std::string_view identifier);
    // A fixed offset, named "GMT", "GMT+0800" or "GMT-0530"; nullopt beyond ±18 hours.
    static std::optional<TimeZone> fromSecondsFromGMT(int seconds);
    static TimeZone gmt();

    const std::string& identifier() const { return identifier_; }
    // The offset from GMT at the given instant, daylight saving included.
    int secondsFromGMT(Date date = Date::now()) const;

    // The system's time zone (TZ, then the host's setting), unless one was set with setCurrent.
    static TimeZone current();
    // Tests and settings override the system's zone; nullopt goes back to it.
    static void setCurrent(std::optional<TimeZone> zone);

    friend bool operator==(const TimeZone&, const TimeZone&) = default;

private:
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}
    static TimeZone detectHost();
    std::string identifier_;
};

}  // namespace Foundation
