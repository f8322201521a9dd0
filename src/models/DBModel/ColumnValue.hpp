#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace DBModel {

// One column value of a row, as the database keeps it: NULL, integer, real or text.
using ColumnValue = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool isNull(const ColumnValue& value) { return std::holds_alternative<std::monostate>(value); }

// Readers of one column; nullopt when the value is NULL or of another kind. Booleans are integers 0/1;
// a real column also takes an integer.
std::optional<std::int64_t> integerColumn(const ColumnValue& value);
std::optional<double> realColumn(const ColumnValue& value);
std::optional<std::string> textColumn(const ColumnValue& value);
std::optional<bool> boolColumn(const ColumnValue& value);

template <class T>
ColumnValue optionalColumn(const std::optional<T>& value) {
    if (!value) return std::monostate{};
    return ColumnValue(*value);
}

}  // namespace DBModel
