/*
 * Reads the columns of a statement's current row from left to right and turns each into a C++
 * value. Each typed getter goes through next(), which moves one column on and checks the stored
 * type before the value is fetched. The first failure is kept and later reads give placeholder
 * values, so a row type can read all its fields without testing each one and leave the verdict to
 * finish().
 */
#include "platform/storage/RowReader.hpp"

#include "platform/storage/TableDeclaration.hpp"

#include <sqlite3.h>

#include <cmath>

namespace Storage {

// Both are borrowed, so the statement and the declaration must outlive the reader.
RowReader::RowReader(sqlite3_stmt* statement, const TableDeclaration& declaration)
    : statement_(statement), declaration_(declaration) {}

std::string RowReader::currentColumnName() const {
    const auto& columns = declaration_.columns();
    // The index may lie outside the declaration: with two declared columns, a third read is
    // reported as "column 2".
    if (column_ >= 0 && static_cast<std::size_t>(column_) < columns.size()) return columns[column_].name;
    return "column " + std::to_string(column_);
}

void RowReader::fail(std::string_view reason) {
    // The first failure wins, since later ones may only follow from it.
    if (failure_) return;
    failure_ = DatabaseError{DatabaseError::Kind::unreadableRow, 0, currentColumnName() + ": " + std::string(reason)};
}

bool RowReader::next(Kind kind, bool required) {
    // Moves on even after a failure, so the position keeps counting the getters called.
    ++column_;
    if (failure_) return false;
    if (column_ >= sqlite3_column_count(statement_)) {
        fail("read past the last column");
        return false;
    }
    // The type is asked before any value is fetched, because a converting fetch may change what
    // SQLite reports.
    const int type = sqlite3_column_type(statement_, column_);
    if (type == SQLITE_NULL) {
        if (required) fail("NULL in a required column");
        return false;
    }
    bool fits = false;
    switch (kind) {
        case Kind::integer:
            fits = type == SQLITE_INTEGER ||
                   (type == SQLITE_FLOAT && [&] {
                       const double value = sqlite3_column_double(statement_, column_);
                       // A REAL passes as an integer if it is whole and within int64 range: 3.0 is
                       // read as 3, while 3.5 fails the row.
                       return std::trunc(value) == value && std::fabs(value) < 9.2e18;
                   }());
            break;
        case Kind::real: fits = type == SQLITE_FLOAT || type == SQLITE_INTEGER; break;
        case Kind::text: fits = type == SQLITE_TEXT; break;
        case Kind::blob: fits = type == SQLITE_BLOB || type == SQLITE_TEXT; break;
    }
    if (!fits) fail("stored value has the wrong kind");
    return fits;
}

std::int64_t RowReader::integer() { return next(Kind::integer, true) ? sqlite3_column_int64(statement_, column_) : 0; }

// An empty result means NULL or a failed row; failed() tells them apart.
std::optional<std::int64_t> RowReader::optionalInteger() {
    if (!next(Kind::integer, false)) return std::nullopt;
    return sqlite3_column_int64(statement_, column_);
}

double RowReader::real() { return next(Kind::real, true) ? sqlite3_column_double(statement_, column_) : 0.0; }

std::optional<double> RowReader::optionalReal() {
    if (!next(Kind::real, false)) return std::nullopt;
    return sqlite3_column_double(statement_, column_);
}

bool RowReader::boolean() { return integer() != 0; }

std::optional<bool> RowReader::optionalBoolean() {
    const auto value = optionalInteger();
    if (!value) return std::nullopt;
    return *value != 0;
}

std::string RowReader::text() {
    if (!next(Kind::text, true)) return {};
    return currentText();
}

std::optional<std::string> RowReader::optionalText() {
    if (!next(Kind::text, false)) return std::nullopt;
    return currentText();
}

std::string RowReader::currentText() const {
    // The text is fetched before its size, so the byte count belongs to the UTF-8 form; using it
    // keeps embedded NULs.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column_));
    const int size = sqlite3_column_bytes(statement_, column_);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

Value::Blob RowReader::blob() {
    if (!next(Kind::blob, true)) return {};
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column_));
    const int size = sqlite3_column_bytes(statement_, column_);
    return data ? Value::Blob(data, data + size) : Value::Blob();
}

std::optional<Value::Blob> RowReader::optionalBlob() {
    if (!next(Kind::blob, false)) return std::nullopt;
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column_));
    const int size = sqlite3_column_bytes(statement_, column_);
    // SQLite gives a null pointer for a zero-length blob, so that becomes an empty Blob here,
    // distinct from the nullopt of NULL.
    return data ? Value::Blob(data, data + size) : Value::Blob();
}

}  // namespace Storage
