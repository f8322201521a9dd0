#pragma once

#include <string_view>
#include <vector>

namespace DBModel {

// The columns of a row type, in field order. The table's only constraint is the primary key "id";
// no column has a default, NOT NULL, UNIQUE, collation or index of its own.
struct TableDeclaration {
    enum class ColumnType { integer, real, text };
    struct Column {
        std::string_view name;
        ColumnType type;
    };

    std::vector<Column> columns;
    std::string_view primaryKey = "id";
};

}  // namespace DBModel
