#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Storage {

// One SQL value: NULL, a 64-bit integer, a double, UTF-8 text or bytes. Booleans are integers 0 and 1;
// an absent optional is NULL. Values are always bound as parameters, never spliced into SQL.
class Value {
public:
    using Blob = std::vector<std::uint8_t>;
    using Variant = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : value_(std::int64_t{value ? 1 : 0}) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Value(I value) : value_(static_cast<std::int64_t>(value)) {}
    Value(double value) : value_(value) {}
    Value(std::string value) : value_(std::move(value)) {}
    Value(std::string_view value) : value_(std::string(value)) {}
    Value(const char* value) : value_(std::string(value)) {}
    Value(Blob value) : value_(std::move(value)) {}
    template <class T>
    Value(const std::optional<T>& value) {
        if (value) *this = Value(*value);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    const Variant& variant() const { return value_; }

    friend bool operator==(const Value&, const Value&) = default;

private:
    Variant value_;
};

}  // namespace Storage
