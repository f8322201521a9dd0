#pragma once

#include <algorithm>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/storage/Database.hpp"
#include "src/models/DBModel/ColumnValue.hpp"
#include "src/models/DBModel/TableDeclaration.hpp"

// A row type of DBModel (its columns, its whole row, and its reading back) as a row of the SQL layer.
template <class R>
struct DBRow {
    R row;

    static const Storage::TableDeclaration& declaration() {
        static const Storage::TableDeclaration declared = [] {
            std::vector<Storage::Column> columns;
            for (const auto& column : R::tableDeclaration().columns) {
                columns.push_back(Storage::Column{std::string(column.name), storageType(column.type)});
            }
            return Storage::TableDeclaration(std::move(columns),
                                             std::string(R::tableDeclaration().primaryKey));
        }();
        return declared;
    }

    void write(Storage::RowWriter& writer) const {
        for (auto& value : row.columnValues()) writer.add(storageValue(std::move(value)));
    }

    static std::expected<DBRow, Storage::DatabaseError> read(Storage::RowReader& reader) {
        auto values = readColumns(reader);
        if (reader.failed()) return reader.finish(DBRow{});
        auto decoded = R::fromColumns(values);
        if (!decoded) reader.fail("the row does not decode");
        return reader.finish(DBRow{decoded ? std::move(*decoded) : R{}});
    }

    // The row's column values in declaration order, as stored.
    static std::vector<DBModel::ColumnValue> readColumns(Storage::RowReader& reader) {
        std::vector<DBModel::ColumnValue> values;
        const auto& columns = R::tableDeclaration().columns;
        values.reserve(columns.size());
        for (const auto& column : columns) values.push_back(readColumn(reader, column.type));
        return values;
    }

    static Storage::Value storageValue(DBModel::ColumnValue value) {
        return std::visit(
            [](auto&& v) -> Storage::Value {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return Storage::Value();
                } else {
                    return Storage::Value(std::move(v));
                }
            },
            std::move(value));
    }

  private:
    static Storage::ColumnType storageType(DBModel::TableDeclaration::ColumnType type) {
        switch (type) {
            case DBModel::TableDeclaration::ColumnType::integer:
                return Storage::ColumnType::integer;
            case DBModel::TableDeclaration::ColumnType::real:
                return Storage::ColumnType::real;
            case DBModel::TableDeclaration::ColumnType::text:
                return Storage::ColumnType::text;
        }
        return Storage::ColumnType::text;
    }

    static DBModel::ColumnValue readColumn(Storage::RowReader& reader,
                                           DBModel::TableDeclaration::ColumnType type) {
        switch (type) {
            case DBModel::TableDeclaration::ColumnType::integer:
                if (auto v = reader.optionalInteger()) return *v;
                return std::monostate{};
            case DBModel::TableDeclaration::ColumnType::real:
                if (auto v = reader.optionalReal()) return *v;
                return std::monostate{};
            case DBModel::TableDeclaration::ColumnType::text:
                if (auto v = reader.optionalText()) return std::move(*v);
                return std::monostate{};
        }
        return std::monostate{};
    }
};

// A row of R as its column values alone, already converted (for a write) or not yet decoded (after
// a read): the conversion of many rows can then run outside the statement's loop, several at once.
// A write moves the values into the statement, so each such row is written once.
template <class R>
struct DBColumns {
    mutable std::vector<DBModel::ColumnValue> values;
    // Set when a read found a column of another type: the row does not read as R.
    bool unreadable = false;

    static const Storage::TableDeclaration& declaration() { return DBRow<R>::declaration(); }

    void write(Storage::RowWriter& writer) const {
        for (auto& value : values) writer.add(DBRow<R>::storageValue(std::move(value)));
    }

    static std::expected<DBColumns, Storage::DatabaseError> read(Storage::RowReader& reader) {
        DBColumns row{DBRow<R>::readColumns(reader), reader.failed()};
        return row;
    }
};

// Every row of the table that meets the condition and still reads as R, in table order. A stored row
// that no longer fits the row type is left out (and logged): the store is a cache of the service.
// Each row is decoded (JSON columns) as soon as the statement has read it, so that its column texts are
// freed before the next row needs the same memory.
template <class R>
std::expected<std::vector<R>, Storage::DatabaseError> selectReadableRows(
    Storage::Database& database, const std::string& table, const Storage::Condition* where = nullptr,
    std::optional<std::int64_t> limit = {}) {
    std::vector<R> rows;
    std::size_t skipped = 0;
    auto selected =
        database.selectRows(table, DBRow<R>::declaration(), where, {}, limit,
                            [&](Storage::RowReader& reader) -> std::expected<void, Storage::DatabaseError> {
                                auto row = DBColumns<R>::read(reader);
                                if (!row) return {};
                                std::optional<R> decoded;
                                if (!row->unreadable) decoded = R::fromColumns(row->values);
                                if (decoded) {
                                    rows.push_back(std::move(*decoded));
                                } else {
                                    ++skipped;
                                }
                                return {};
                            });
    VT_TRY(std::move(selected));
    if (skipped > 0) {
        Foundation::log(Foundation::LogLevel::warning,
                        std::to_string(skipped) + " stored row(s) that no longer decode were left out");
    }
    return rows;
}
