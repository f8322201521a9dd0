#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace Foundation {

// One argument of a format string: an integer, a real number or a text.
class FormatArgument {
public:
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArgument(T value) : value_(static_cast<std::int64_t>(value)) {}
    FormatArgument(double value) : value_(value) {}
    FormatArgument(std::string_view text) : value_(std::string(text)) {}
    FormatArgument(const char* text) : value_(std::string(text ? text : "")) {}
    FormatArgument(std::string text) : value_(std::move(text)) {}

    const std::variant<std::int64_t, double, std::string>& value() const { return value_; }

private:
    std::variant<std::int64_t, double, std::string> value_;
};

// printf-style formatting without a locale: numbers have no grouping separators and "." as
// the decimal point. Conversions: %@ and %s (text), %d %i %u %x %X %o (integers, with the
// length modifiers h hh l ll q z t j), %f %e %g %a and their capitals (reals), %c, %%; flags,
// width and precision (also "*"); positional forms "%2$@". An argument of another kind than its
// conversion is written the way that conversion would write it (a text in %d is written as text);
// a conversion without an argument writes nothing. Unknown conversions are copied as they are.
std::string stringWithFormat(std::string_view format, std::span<const FormatArgument> arguments);

inline std::string stringWithFormat(std::string_view format, std::initializer_list<FormatArgument> arguments) {
    return stringWithFormat(format, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}

}  // namespace Foundation
