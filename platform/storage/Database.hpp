#pragma once

#include "platform/storage/Condition.hpp"
#include "platform/storage/DatabaseError.hpp"
#include "platform/storage/OrderBy.hpp"
#include "platform/storage/Row.hpp"
#include "platform/storage/TableDeclaration.hpp"
#include "platform/storage/Value.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Storage {

template <Row R>
class Table;

// One open SQLite database file. Copies share the connection; the last copy closes it. Every
// statement is prepared once and cached, every value is bound, every name is quoted. Safe to use
// from several threads: operations (and a whole transaction) run one at a time.
class Database {
public:
    // Opens the file for reading and writing, creating it when missing. A file that is not a
    // readable database gives an error here rather than at the first statement.
    static std::expected<Database, DatabaseError> open(const std::filesystem::path& path);
    // As open(), then checks every page of the file. A file that is not a database or fails the check
    // is set aside with its write-ahead log (see setAsideDamaged) and a new, empty database is made in
    // its place, so that a cache fills again instead of failing at every launch. Other failures (busy,
    // I/O, permissions) leave the file as it is and are given as they are. What a sound open still
    // finds is logged once and mended: a file cut short whose pages its write-ahead log still holds
    // is written back whole; an existing file that holds no tables (its log was lost) starts empty.
    static std::expected<Database, DatabaseError> openHealing(const std::filesystem::path& path);

    // The write-ahead log is written back into the file on its own once it grows past a megabyte; this
    // writes it all back now and empties it (a copy of the file alone is then the whole database).
    std::expected<void, DatabaseError> checkpoint();
    // checkpoint() of every database the process has open, skipping one that is busy. For the app's
    // move to the background and its end.
    static void checkpointAll();

    const std::filesystem::path& path() const;

    // Runs one statement with bound parameters; gives the number of rows it changed.
    std::expected<std::int64_t, DatabaseError> execute(std::string_view sql,
                                                       std::span<const Value> parameters = {});

    // Runs `work` in a transaction: committed when it succeeds, rolled back when it fails. Nested
    // transactions are savepoints of the outer one.
    std::expected<void, DatabaseError> transaction(const std::function<std::expected<void, DatabaseError>()>& work);
    bool inTransaction() const;

    std::expected<void, DatabaseError> createTable(std::string_view table, const TableDeclaration& declaration);
    template <Row R>
    std::expected<void, DatabaseError> createTable(std::string_view table) {
        return createTable(table, R::declaration());
    }
    std::expected<void, DatabaseError> dropTable(std::string_view table);  // if it exists
    std::expected<bool, DatabaseError> tableExists(std::string_view table);

    // A handle to a table of R rows; it does not check that the table exists.
    template <Row R>
    Table<R> table(std::string name) const;

    // The untyped operations under Table<R>.
    using RowSource = std::function<void(std::size_t index, RowWriter& writer)>;
    using RowSink = std::function<std::expected<void, DatabaseError>(RowReader& reader)>;
    enum class WriteMode {
        insertOrReplace,  // a row with the same primary key is replaced whole
        insertOrUpdate,   // a row with the same primary key keeps the columns not written
    };
    std::expected<void, DatabaseError> writeRows(std::string_view table, const TableDeclaration& declaration,
                                                 WriteMode mode, std::span<const std::string> columns,
                                                 std::size_t count, const RowSource& source);
    std::expected<std::int64_t, DatabaseError> updateRows(std::string_view table,
                                                          std::span<const std::string> columns,
                                                          std::span<const Value> values, const Condition* where,
                                                          std::optional<std::int64_t> limit);
    std::expected<std::int64_t, DatabaseError> deleteRows(std::string_view table, const Condition* where);
    std::expected<void, DatabaseError> selectRows(std::string_view table, const TableDeclaration& declaration,
                                                  const Condition* where, std::span<const OrderBy> orderBy,
                                                  std::optional<std::int64_t> limit, const RowSink& sink);

    struct Impl;

private:
    explicit Database(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
};

}  // namespace Storage

#include "platform/storage/Table.hpp"

namespace Storage {

template <Row R>
Table<R> Database::table(std::string name) const {
    return Table<R>(*this, std::move(name));
}

}  // namespace Storage
