#pragma once

#include <boost/json/value.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// How a stored setting value becomes a reader's type: the value itself when it is of that type, else
// a number converted by the number rules; a dynamic reader also decodes records from a JSON round
// trip of a map or list. Anything else gives nothing, and the reader its default.
namespace SettingValue {

template <class T>
struct Reading;

// The number as a double without loss, when it is one.
inline std::optional<double> exactDouble(const boost::json::value& value) {
    if (value.is_double()) return value.get_double();
    if (value.is_int64()) {
        const auto n = value.get_int64();
        const auto d = static_cast<double>(n);
        // 2^63 rounds up out of range: only values that come back unchanged count.
        if (d >= 9223372036854775808.0 || static_cast<std::int64_t>(d) != n) return std::nullopt;
        return d;
    }
    if (value.is_uint64()) {
        const auto n = value.get_uint64();
        const auto d = static_cast<double>(n);
        if (d >= 18446744073709551616.0 || static_cast<std::uint64_t>(d) != n) return std::nullopt;
        return d;
    }
    return std::nullopt;
}

template <>
struct Reading<bool> {
    static std::optional<bool> exact(const boost::json::value& value) {
        if (value.is_bool()) return value.get_bool();
        return std::nullopt;
    }
    static std::optional<bool> fromNumber(const boost::json::value& value) {
        if (value.is_int64() || value.is_uint64() || value.is_double()) {
            const double d = value.is_double()  ? value.get_double()
                             : value.is_int64() ? static_cast<double>(value.get_int64())
                                                : static_cast<double>(value.get_uint64());
            if (d == 0) return false;
            if (d == 1) return true;
        }
        return std::nullopt;
    }
};

template <>
struct Reading<std::int64_t> {
    static std::optional<std::int64_t> exact(const boost::json::value& value) {
        if (value.is_int64()) return value.get_int64();
        return std::nullopt;
    }
    static std::optional<std::int64_t> fromNumber(const boost::json::value& value) {
        if (value.is_uint64()) {
            if (value.get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(value.get_uint64());
        }
        if (value.is_double()) {
            const double d = value.get_double();
            if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
            if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
            return static_cast<std::int64_t>(d);
        }
        return std::nullopt;
    }
};

template <>
struct Reading<std::uint64_t> {
    static std::optional<std::uint64_t> exact(const boost::json::value& value) {
        if (value.is_uint64()) return value.get_uint64();
        return std::nullopt;
    }
    static std::optional<std::uint64_t> fromNumber(const boost::json::value& value) {
        if (value.is_int64()) {
            if (value.get_int64() < 0) return std::nullopt;
            return static_cast<std::uint64_t>(value.get_int64());
        }
        if (value.is_double()) {
            const double d = value.get_double();
            if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
            if (d < 0 || d >= 18446744073709551616.0) return std::nullopt;
            return static_cast<std::uint64_t>(d);
        }
        return std::nullopt;
    }
};

template <>
struct Reading<double> {
    static std::optional<double> exact(const boost::json::value& value) {
        if (value.is_double()) return value.get_double();
        return std::nullopt;
    }
    static std::optional<double> fromNumber(const boost::json::value& value) { return exactDouble(value); }
};

template <>
struct Reading<std::string> {
    static std::optional<std::string> exact(const boost::json::value& value) {
        if (value.is_string()) return std::string(value.get_string());
        return std::nullopt;
    }
    static std::optional<std::string> fromNumber(const boost::json::value&) { return std::nullopt; }
};

template <>
struct Reading<std::vector<std::string>> {
    static std::optional<std::vector<std::string>> exact(const boost::json::value& value) {
        if (!value.is_array()) return std::nullopt;
        std::vector<std::string> texts;
        texts.reserve(value.get_array().size());
        for (const auto& element : value.get_array()) {
            if (!element.is_string()) return std::nullopt;
            texts.emplace_back(element.get_string());
        }
        return texts;
    }
    static std::optional<std::vector<std::string>> fromNumber(const boost::json::value&) {
        return std::nullopt;
    }
};

// Records read from a map: exact never matches, and the dynamic reader's round trip decodes them.
template <class T>
requires requires(const boost::json::value& value) {
    { T::fromSettingJSON(value) } -> std::same_as<std::optional<T>>;
}
struct Reading<T> {
    static std::optional<T> exact(const boost::json::value&) { return std::nullopt; }
    static std::optional<T> fromNumber(const boost::json::value&) { return std::nullopt; }
    static std::optional<T> fromJSON(const boost::json::value& value) { return T::fromSettingJSON(value); }
};

// The lazy reader's rules: the exact type, then the number rules.
template <class T>
std::optional<T> lazyRead(const boost::json::value* value) {
    if (!value) return std::nullopt;
    if (auto exact = Reading<T>::exact(*value)) return exact;
    return Reading<T>::fromNumber(*value);
}

// The dynamic reader's rules: the lazy ones, then a map or list decoded through its JSON text.
template <class T>
std::optional<T> dynamicRead(const boost::json::value* value) {
    if (auto read = lazyRead<T>(value)) return read;
    if (!value || !(value->is_object() || value->is_array())) return std::nullopt;
    if constexpr (requires { Reading<T>::fromJSON(*value); }) {
        return Reading<T>::fromJSON(*value);
    } else {
        return std::nullopt;
    }
}

}  // namespace SettingValue
