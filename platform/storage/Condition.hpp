#pragma once

#include "platform/storage/Value.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Storage {

// A WHERE clause built from column comparisons: equality, membership in a list, and their
// conjunction. Column names are quoted; values are bound.
class Condition {
public:
    static Condition equal(std::string_view column, Value value);
    static Condition in(std::string_view column, std::vector<Value> values);

    friend Condition operator&&(Condition left, Condition right);

    // The SQL text with one "?" per value; empty when a column name could not be quoted.
    const std::string& sql() const { return sql_; }
    const std::vector<Value>& values() const { return values_; }
    bool isValid() const { return valid_; }

private:
    Condition() = default;
    std::string sql_;
    std::vector<Value> values_;
    bool valid_ = true;
};

}  // namespace Storage
