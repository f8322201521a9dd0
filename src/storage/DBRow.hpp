#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Log.hpp"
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
            return Storage::TableDeclaration(std::move(columns), std::string(R::tableDeclaration().primaryKey));
        }();
        return declared;
    }

    void write(Storage::RowWriter& writer) const {
        for (auto& value : row.columnValues()) writer.add(storageValue(std::move(value)));
    }

    static std::expected<DBRow, Storage::DatabaseError> read(Storage::RowReader& reader) {
        std::vector<DBModel::ColumnValue> values;
        const auto& columns = R::tableDeclaration().columns;
        values.reserve(columns.size());
        for (const auto& column : columns) values.push_back(readColumn(reader, column.type));
        if (reader.failed()) return reader.finish(DBRow{});
        auto decoded = R::fromColumns(values);
        if (!decoded) reader.fail("the row does not decode");
        return reader.finish(DBRow{decoded ? std::move(*decoded) : R{}});
    }

private:
    static Storage::ColumnType storageType(DBModel::TableDeclaration::ColumnType type) {
        switch (type) {
            case DBModel::TableDeclaration::ColumnType::integer: return Storage::ColumnType::integer;
            case DBModel::TableDeclaration::ColumnType::real: return Storage::ColumnType::real;
            case DBModel::TableDeclaration::ColumnType::text: return Storage::ColumnType::text;
        }
        return Storage::ColumnType::text;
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

    static DBModel::ColumnValue readColumn(Storage::RowReader& reader, DBModel::TableDeclaration::ColumnType type) {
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

// Every row of the table that meets the condition and still reads as R, in table order. A stored row
// that no longer fits the row type is left out (and logged): the store is a cache of the service.
template <class R>
std::expected<std::vector<R>, Storage::DatabaseError> selectReadableRows(Storage::Database& database,
                                                                         const std::string& table,
                                                                         const Storage::Condition* where = nullptr,
                                                                         std::optional<std::int64_t> limit = {}) {
    std::vector<R> rows;
    std::size_t skipped = 0;
    auto result = database.selectRows(table, DBRow<R>::declaration(), where, {}, limit,
                                      [&](Storage::RowReader& reader) -> std::expected<void, Storage::DatabaseError> {
                                          auto row = DBRow<R>::read(reader);
                                          if (row) {
                                              rows.push_back(std::move(row->row));
                                          } else {
                                              ++skipped;
                                          }
                                          return {};
                                      });
    if (!result) return std::unexpected(std::move(result.error()));
    if (skipped > 0) {
        Foundation::log(Foundation::LogLevel::warning,
                        std::to_string(skipped) + " stored row(s) that no longer decode were left out");
    }
    return rows;
}
