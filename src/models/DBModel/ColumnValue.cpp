/*
 * Reads one typed value out of a database column without throwing: each reader tests the stored
 * kind and gives nullopt on a mismatch.
 */
#include "src/models/DBModel/ColumnValue.hpp"

namespace DBModel {

std::optional<std::int64_t> integerColumn(const ColumnValue& value) {
    if (const auto* v = std::get_if<std::int64_t>(&value)) return *v;
    return std::nullopt;
}

std::optional<double> realColumn(const ColumnValue& value) {
    if (const auto* v = std::get_if<double>(&value)) return *v;
    // An integer counts as a real, so 3 reads as 3.0; above 2^53 the conversion may round.
    if (const auto* v = std::get_if<std::int64_t>(&value)) return static_cast<double>(*v);
    return std::nullopt;
}

std::optional<std::string> textColumn(const ColumnValue& value) {
    if (const auto* v = std::get_if<std::string>(&value)) return *v;
    return std::nullopt;
}

std::optional<bool> boolColumn(const ColumnValue& value) {
    if (const auto* v = std::get_if<std::int64_t>(&value)) return *v != 0;
    return std::nullopt;
}

}  // namespace DBModel
