#pragma once

#include "platform/foundation/Try.hpp"
#include "platform/storage/Database.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Storage {

// A handle to one table of R rows (cheap to copy and keep). A write of several rows is one
// transaction; inside an open transaction it is part of that one, which the caller rolls back.
template <Row R>
class Table {
public:
    Table(Database database, std::string name) : database_(std::move(database)), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    Database database() const { return database_; }  // a handle to the same connection

    // Creates the table from R's columns when it does not exist.
    std::expected<void, DatabaseError> createIfNotExists() { return database_.createTable(name_, R::declaration()); }
    std::expected<void, DatabaseError> dropIfExists() { return database_.dropTable(name_); }

    // INSERT OR REPLACE of every column, or of the listed columns only (the others of a replaced
    // row become NULL).
    std::expected<void, DatabaseError> insertOrReplace(const R& row) { return insertOrReplace(std::span(&row, 1)); }
    std::expected<void, DatabaseError> insertOrReplace(std::span<const R> rows,
                                                       std::span<const std::string> columns = {}) {
        return write(Database::WriteMode::insertOrReplace, rows, columns);
    }
    // Inserts rows that are absent; on rows already stored sets only the listed columns.
    std::expected<void, DatabaseError> insertOrUpdate(std::span<const R> rows, std::span<const std::string> columns) {
        return write(Database::WriteMode::insertOrUpdate, rows, columns);
    }

    // Sets the listed columns to the values they have in `row`, on the rows that meet `where`.
    std::expected<std::int64_t, DatabaseError> update(std::span<const std::string> columns, const R& row,
                                                      const Condition& where,
                                                      std::optional<std::int64_t> limit = std::nullopt) {
        std::vector<Value> all;
        RowWriter writer(all);
        row.write(writer);
        std::vector<Value> chosen;
        chosen.reserve(columns.size());
        for (const auto& column : columns) {
            const auto index = R::declaration().indexOf(column);
            if (!index || *index >= all.size()) {
                return std::unexpected(
                    DatabaseError{DatabaseError::Kind::invalidIdentifier, 0, "unknown column " + column});
            }
            chosen.push_back(std::move(all[*index]));
        }
        return database_.updateRows(name_, columns, chosen, &where, limit);
    }
    // Sets the listed columns to the given values (one per column).
    std::expected<std::int64_t, DatabaseError> update(std::span<const std::string> columns,
                                                      std::span<const Value> values, const Condition& where,
                                                      std::optional<std::int64_t> limit = std::nullopt) {
        return database_.updateRows(name_, columns, values, &where, limit);
    }

    std::expected<std::int64_t, DatabaseError> remove(const std::optional<Condition>& where = std::nullopt) {
        return database_.deleteRows(name_, where ? &*where : nullptr);
    }

    std::expected<std::vector<R>, DatabaseError> select(const std::optional<Condition>& where = std::nullopt,
                                                        std::span<const OrderBy> orderBy = {},
                                                        std::optional<std::int64_t> limit = std::nullopt) {
        std::vector<R> rows;
        VT_TRY(database_.selectRows(name_, R::declaration(), where ? &*where : nullptr, orderBy, limit,
                                    [&rows](RowReader& reader) -> std::expected<void, DatabaseError> {
                                        auto row = VT_TRY(R::read(reader));
                                        rows.push_back(std::move(row));
                                        return {};
                                    }));
        return rows;
    }
    std::expected<std::optional<R>, DatabaseError> selectOne(const std::optional<Condition>& where = std::nullopt,
                                                             std::span<const OrderBy> orderBy = {}) {
        auto rows = VT_TRY(select(where, orderBy, 1));
        if (rows.empty()) return std::optional<R>();
        return std::optional<R>(std::move(rows.front()));
    }

private:
    std::expected<void, DatabaseError> write(Database::WriteMode mode, std::span<const R> rows,
                                             std::span<const std::string> columns) {
        return database_.writeRows(name_, R::declaration(), mode, columns, rows.size(),
                                   [rows](std::size_t index, RowWriter& writer) { rows[index].write(writer); });
    }

    Database database_;
    std::string name_;
};

}  // namespace Storage
