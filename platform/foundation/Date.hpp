#pragma once

#include <compare>

namespace Foundation {

// A span of time in seconds.
using TimeInterval = double;

// An instant: seconds since 1 January 1970, 00:00 UTC.
// A default-constructed Date is that reference instant; the current one is Date::now().
class Date {
public:
    constexpr Date() = default;
    explicit constexpr Date(TimeInterval timeIntervalSince1970) : seconds_(timeIntervalSince1970) {}

    static Date now();
    static constexpr Date distantPast() { return Date(-62135769600.0); }
    static constexpr Date distantFuture() { return Date(64092211200.0); }

    constexpr TimeInterval timeIntervalSince1970() const { return seconds_; }
    constexpr TimeInterval timeIntervalSince(const Date& other) const { return seconds_ - other.seconds_; }
    TimeInterval timeIntervalSinceNow() const { return seconds_ - now().seconds_; }
    constexpr Date addingTimeInterval(TimeInterval seconds) const { return Date(seconds_ + seconds); }

    friend constexpr bool operator==(const Date&, const Date&) = default;
    friend constexpr auto operator<=>(const Date&, const Date&) = default;

private:
    TimeInterval seconds_ = 0;
};

}  // namespace Foundation
