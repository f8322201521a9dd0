#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Storage {

enum class ColumnType { integer, real, text, blob };

struct Column {
    std::string name;
    ColumnType type;
};

// A row type's columns, in order, and the name of its primary-key column. A table has no other
// constraint. Build it once per row type (a function-local static) and share it.
class TableDeclaration {
public:
    TableDeclaration(std::initializer_list<Column> columns, std::string primaryKey);
    TableDeclaration(std::vector<Column> columns, std::string primaryKey);

    const std::vector<Column>& columns() const { return columns_; }
    const std::string& primaryKey() const { return primaryKey_; }
    std::optional<std::size_t> indexOf(std::string_view column) const;

    // Every column name in order, leaving out the given ones.
    std::vector<std::string> columnNames(std::initializer_list<std::string_view> except = {}) const;

private:
    std::vector<Column> columns_;
    std::string primaryKey_;
};

}  // namespace Storage
