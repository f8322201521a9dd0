#pragma once

#include "platform/storage/DatabaseError.hpp"
#include "platform/storage/Value.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace Storage {

class TableDeclaration;

// What a row type's read(RowReader&) takes its columns from, one after the other in the
// declaration's order. A NULL in a required column, or a value of the wrong kind, marks the row
// unreadable; the row type can mark it too (an unknown raw string, JSON that does not decode).
// finish() then gives the row or the first failure.
class RowReader {
public:
    RowReader(sqlite3_stmt* statement, const TableDeclaration& declaration);

    std::int64_t integer();
    std::optional<std::int64_t> optionalInteger();
    double real();
    std::optional<double> optionalReal();
    bool boolean();
    std::optional<bool> optionalBoolean();
    std::string text();
    std::optional<std::string> optionalText();
    Value::Blob blob();
    std::optional<Value::Blob> optionalBlob();

    // Marks the row unreadable; the reason names the column last read.
    void fail(std::string_view reason);
    bool failed() const { return failure_.has_value(); }

    template <class R>
    std::expected<R, DatabaseError> finish(R&& row) {
        if (failure_) return std::unexpected(*failure_);
        return std::forward<R>(row);
    }

private:
    enum class Kind { integer, real, text, blob };
    // Moves to the next column; false when it holds NULL (or the row failed already).
    bool next(Kind kind, bool required);
    std::string currentColumnName() const;
    std::string currentText() const;

    sqlite3_stmt* statement_;
    const TableDeclaration& declaration_;
    int column_ = -1;
    std::optional<DatabaseError> failure_;
};

}  // namespace Storage
