/*
 * Holds a row type's ordered column list and answers lookups by name, with positions that match
 * the order in which rows are written and read.
 */
#include "platform/storage/TableDeclaration.hpp"

#include <algorithm>

namespace Storage {

TableDeclaration::TableDeclaration(std::initializer_list<Column> columns, std::string primaryKey)
    : columns_(columns), primaryKey_(std::move(primaryKey)) {}

TableDeclaration::TableDeclaration(std::vector<Column> columns, std::string primaryKey)
    : columns_(std::move(columns)), primaryKey_(std::move(primaryKey)) {}

// Compares names exactly, including case; the first match wins and an unknown name gives no value.
std::optional<std::size_t> TableDeclaration::indexOf(std::string_view column) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name == column) return i;
    }
    return std::nullopt;
}

std::vector<std::string> TableDeclaration::columnNames(std::initializer_list<std::string_view> except) const {
    std::vector<std::string> names;
    for (const auto& column : columns_) {
        // An excluded name that matches no column has no effect.
        if (std::find(except.begin(), except.end(), column.name) == except.end()) names.push_back(column.name);
    }
    return names;
}

}  // namespace Storage
