#include "platform/storage/Database.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/foundation/StorageTrouble.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/storage/DamagedFile.hpp"
#include "platform/storage/SqlIdentifier.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Storage {

namespace {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using ConnectionPtr = std::unique_ptr<sqlite3, ConnectionCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Enough for the fixed statements of a few tables plus the per-conversation ones in use.
constexpr std::size_t statementCacheCapacity = 128;
// The write-ahead log is written back into the file once it holds this many pages (a megabyte of
// the default pages), and its file is cut back to this size afterwards.
constexpr int autoCheckpointPages = 256;
constexpr std::int64_t walSizeLimit = 1 << 20;

DatabaseError::Kind kindOf(int code) {
    switch (code & 0xff) {
        case SQLITE_CANTOPEN: return DatabaseError::Kind::cannotOpen;
        case SQLITE_NOTADB: return DatabaseError::Kind::notADatabase;
        case SQLITE_CORRUPT: return DatabaseError::Kind::corrupt;
        case SQLITE_READONLY: return DatabaseError::Kind::readOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return DatabaseError::Kind::busy;
        case SQLITE_FULL: return DatabaseError::Kind::full;
        case SQLITE_IOERR: return DatabaseError::Kind::ioError;
        case SQLITE_CONSTRAINT: return DatabaseError::Kind::constraint;
        case SQLITE_ERROR:
        case SQLITE_SCHEMA:
        case SQLITE_RANGE: return DatabaseError::Kind::sqlError;
        default: return DatabaseError::Kind::other;
    }
}

// The schema read at open is fixed and sound: it fails this way only for a header or schema that the
// engine cannot take ("unsupported file format"; records that claim more than memory holds or a value
// may be), which is a damaged file, not the caller's fault. A busy, read-only or failing disk is none.
bool isUnreadableSchema(int code) {
    switch (code & 0xff) {
        case SQLITE_ERROR:
        case SQLITE_NOMEM:
        case SQLITE_TOOBIG:
        case SQLITE_RANGE:
        case SQLITE_MISMATCH:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA: return true;
        default: return false;
    }
}

DatabaseError invalidIdentifier(std::string_view what) {
    return DatabaseError{DatabaseError::Kind::invalidIdentifier, 0, std::string(what)};
}

std::expected<std::string, DatabaseError> quotedName(std::string_view name) {
    auto result = quoteIdentifier(name);
    if (!result) return std::unexpected(invalidIdentifier("a name holds a NUL character"));
    return std::move(*result);
}

std::expected<std::string, DatabaseError> quotedList(std::span<const std::string> names, std::string_view suffix = {}) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto name = VT_TRY(quotedName(names[i]));
        if (i > 0) list += ',';
        list += name;
        list += suffix;
    }
    return list;
}

const char* typeName(ColumnType type) {
    switch (type) {
        case ColumnType::integer: return " INTEGER";
        case ColumnType::real: return " REAL";
        case ColumnType::text: return " TEXT";
        case ColumnType::blob: return " BLOB";
    }
    return "";
}

}  // namespace

struct Database::Impl {
    struct CachedStatement {
        std::string sql;
        std::string table;  // the table the statement works on, so dropping it can evict the statement
        StatementPtr statement;
        bool inUse = false;
    };

    // A statement taken for one use; resets it and clears its bindings when done.
    class Lease {
    public:
        Lease(CachedStatement* cached, StatementPtr owned)
            : cached_(cached), owned_(std::move(owned)),
              statement_(cached ? cached->statement.get() : owned_.get()) {
            if (cached_) cached_->inUse = true;
        }
        Lease(Lease&& other) noexcept
            : cached_(std::exchange(other.cached_, nullptr)), owned_(std::move(other.owned_)),
              statement_(std::exchange(other.statement_, nullptr)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (!statement_) return;
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
            if (cached_) cached_->inUse = false;
        }
        sqlite3_stmt* get() const { return statement_; }

    private:
        CachedStatement* cached_;
        StatementPtr owned_;
        sqlite3_stmt* statement_;
    };

    std::filesystem::path path;
    ConnectionPtr connection;
    mutable std::recursive_mutex mutex;
    std::list<CachedStatement> statements;  // most recently used first
    std::unordered_map<std::string, std::list<CachedStatement>::iterator> statementIndex;
    int transactionDepth = 0;

    DatabaseError error(int code) const {
        DatabaseError failure{kindOf(code), code,
                              connection ? sqlite3_errmsg(connection.get()) : sqlite3_errstr(code)};
        // A write the disk or the file-size limit stopped comes as an I/O error with the system's reason.
        const int system = connection ? sqlite3_system_errno(connection.get()) : 0;
        if (failure.kind == DatabaseError::Kind::ioError && (system == ENOSPC || system == EFBIG || system == EDQUOT))
            failure.kind = DatabaseError::Kind::full;
        if (failure.kind == DatabaseError::Kind::full)
            Foundation::reportStorageTrouble(Foundation::StorageTrouble::full, path.filename().string());
        if (failure.kind == DatabaseError::Kind::readOnly)
            Foundation::reportStorageTrouble(Foundation::StorageTrouble::readOnly, path.filename().string());
        return failure;
    }

    std::expected<Lease, DatabaseError> prepare(const std::string& sql, std::string_view table = {}) {
        if (const auto found = statementIndex.find(sql); found != statementIndex.end()) {
            statements.splice(statements.begin(), statements, found->second);
            if (!found->second->inUse) return Lease(&*found->second, nullptr);
        }
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int code = sqlite3_prepare_v3(connection.get(), sql.data(), static_cast<int>(sql.size()),
                                            SQLITE_PREPARE_PERSISTENT, &raw, &tail);
        StatementPtr statement(raw);
        if (code != SQLITE_OK) return std::unexpected(error(code));
        if (!statement) return std::unexpected(DatabaseError{DatabaseError::Kind::sqlError, 0, "empty statement"});
        if (tail && tail != sql.data() + sql.size()) {
            return std::unexpected(DatabaseError{DatabaseError::Kind::sqlError, 0, "more than one statement"});
        }
        if (statementIndex.contains(sql)) return Lease(nullptr, std::move(statement));  // the cached one is busy
        evictIfFull();
        statements.push_front(CachedStatement{sql, std::string(table), std::move(statement)});
        statementIndex.emplace(sql, statements.begin());
        return Lease(&statements.front(), nullptr);
    }

    void evictIfFull() {
        if (statements.size() < statementCacheCapacity) return;
        for (auto it = statements.end(); it != statements.begin();) {
            --it;
            if (it->inUse) continue;
            statementIndex.erase(it->sql);
            statements.erase(it);
            return;
        }
    }

    void evictTable(std::string_view table) {
        for (auto it = statements.begin(); it != statements.end();) {
            if (it->table == table && !it->inUse) {
                statementIndex.erase(it->sql);
                it = statements.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::expected<void, DatabaseError> bind(sqlite3_stmt* statement, int index, const Value& value) {
        int code = SQLITE_OK;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    code = sqlite3_bind_null(statement, index);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    code = sqlite3_bind_int64(statement, index, v);
                } else if constexpr (std::is_same_v<T, double>) {
                    code = sqlite3_bind_double(statement, index, v);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    // The value outlives the step, so the engine need not copy it.
                    code = sqlite3_bind_text64(statement, index, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
                } else {
                    code = sqlite3_bind_blob64(statement, index, v.data(), v.size(), SQLITE_STATIC);
                }
            },
            value.variant());
        if (code != SQLITE_OK) return std::unexpected(error(code));
        return {};
    }

    std::expected<void, DatabaseError> bindAll(sqlite3_stmt* statement, std::span<const Value> values, int first = 1) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            auto bound = bind(statement, first + static_cast<int>(i), values[i]);
            if (!bound) return bound;
        }
        return {};
    }

    // Steps a statement that returns no rows; gives the rows it changed.
    std::expected<std::int64_t, DatabaseError> run(sqlite3_stmt* statement) {
        int code = sqlite3_step(statement);
        while (code == SQLITE_ROW) code = sqlite3_step(statement);
        if (code != SQLITE_DONE) return std::unexpected(error(code));
        return sqlite3_changes64(connection.get());
    }

    std::expected<std::int64_t, DatabaseError> execute(const std::string& sql, std::span<const Value> parameters,
                                                       std::string_view table = {}) {
        auto lease = VT_TRY(prepare(sql, table));
        if (static_cast<std::size_t>(sqlite3_bind_parameter_count(lease.get())) != parameters.size()) {
            return std::unexpected(DatabaseError{DatabaseError::Kind::sqlError, 0, "wrong number of parameters"});
        }
        VT_TRY(bindAll(lease.get(), parameters));
        return run(lease.get());
    }

    // The engine's own check of the file: "quick_check" reads every page and index, "integrity_check" also
    // matches each index to its table's rows.
    std::expected<void, DatabaseError> check(std::string_view pragma) {
        auto lease = VT_TRY(prepare("PRAGMA " + std::string(pragma) + "(1)"));
        const int code = sqlite3_step(lease.get());
        if (code != SQLITE_ROW) return std::unexpected(error(code));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(lease.get(), 0));
        const std::string verdict = text ? text : "";
        if (verdict == "ok") return {};
        return std::unexpected(DatabaseError{DatabaseError::Kind::corrupt, SQLITE_CORRUPT, verdict});
    }

    std::expected<std::int64_t, DatabaseError> integer(const std::string& sql) {
        auto lease = VT_TRY(prepare(sql));
        const int code = sqlite3_step(lease.get());
        if (code != SQLITE_ROW) return std::unexpected(error(code));
        return sqlite3_column_int64(lease.get(), 0);
    }

    // Writes the whole write-ahead log back into the file and empties the log.
    std::expected<void, DatabaseError> checkpoint() {
        int logged = 0;
        int written = 0;
        const int code =
            sqlite3_wal_checkpoint_v2(connection.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &written);
        if (code != SQLITE_OK) return std::unexpected(error(code));
        return {};
    }
};

namespace {

// Every open connection of the process, so that all of them can be checkpointed at once.
struct OpenDatabases {
    std::mutex mutex;
    std::vector<std::weak_ptr<Database::Impl>> connections;
};

OpenDatabases& openDatabases() {
    static OpenDatabases* const all = new OpenDatabases;  // used while the process exits
    return *all;
}

void remember(const std::shared_ptr<Database::Impl>& impl) {
    auto& all = openDatabases();
    const std::lock_guard lock(all.mutex);
    std::erase_if(all.connections, [](const auto& weak) { return weak.expired(); });
    all.connections.push_back(impl);
}

}  // namespace

namespace {

// A database holds its user's data (a sealed sign-in, conversations): its files are that user's alone.
// The engine gives its log and index files the database file's mode, so the file is made (or narrowed)
// first; a file that cannot be is opened as it is.
void makePrivate(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        (void)::fchmod(fd, 0600);
        ::close(fd);
    }
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        const std::string file = path.string() + companion;
        (void)::chmod(file.c_str(), 0600);
    }
}

// The engine refuses writes to a file the process may write: its header names a write format the engine
// does not know, so the file would stay unwritable at every launch. A folder or file the user made
// read-only is no damage.
bool refusesWritesItCouldMake(const Database::Impl& impl) {
    if (sqlite3_db_readonly(impl.connection.get(), "main") != 1) return false;
    const auto folder = impl.path.has_parent_path() ? impl.path.parent_path() : std::filesystem::path(".");
    // As the effective user, who is the one the engine writes as.
    return ::faccessat(AT_FDCWD, impl.path.c_str(), W_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

std::expected<Database, DatabaseError> Database::open(const std::filesystem::path& path) {
    makePrivate(path);
    auto impl = std::make_shared<Impl>();
    impl->path = path;
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                                             SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                     nullptr);
    impl->connection.reset(raw);
    if (code != SQLITE_OK) {
        auto failure = impl->error(code);
        if (failure.kind == DatabaseError::Kind::other) failure.kind = DatabaseError::Kind::cannotOpen;
        return std::unexpected(std::move(failure));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    // A double-quoted name that matches no column must be an error, never a string literal.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Reading the schema finds a file that is no database, or is damaged, now rather than later.
    if (auto check = impl->execute("SELECT count(*) FROM sqlite_master", {}); !check) {
        // Closed as found: no checkpoint carries the write-ahead log into a damaged file.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        auto failure = std::move(check.error());
        if (isUnreadableSchema(failure.code)) failure.kind = DatabaseError::Kind::corrupt;
        return std::unexpected(std::move(failure));
    }
    // Read before anything is written to it, so that it is not taken for a read-only folder.
    if (refusesWritesItCouldMake(*impl)) {
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return std::unexpected(DatabaseError{DatabaseError::Kind::corrupt, SQLITE_CORRUPT,
                                             "its header names a file format the engine cannot write"});
    }
    // Write-ahead logging when the folder allows it; a read-only file keeps its journal mode.
    (void)impl->execute("PRAGMA journal_mode=WAL", {});
    (void)impl->execute("PRAGMA synchronous=NORMAL", {});
    (void)impl->integer("PRAGMA wal_autocheckpoint=" + std::to_string(autoCheckpointPages));
    (void)impl->integer("PRAGMA journal_size_limit=" + std::to_string(walSizeLimit));
    remember(impl);
    return Database(std::move(impl));
}

std::expected<void, DatabaseError> Database::checkpoint() {
    const std::lock_guard lock(impl_->mutex);
    return impl_->checkpoint();
}

void Database::checkpointAll() {
    std::vector<std::shared_ptr<Impl>> open;
    {
        auto& all = openDatabases();
        const std::lock_guard lock(all.mutex);
        for (const auto& weak : all.connections)
            if (auto impl = weak.lock()) open.push_back(std::move(impl));
    }
    for (const auto& impl : open) {
        const std::lock_guard lock(impl->mutex);
        if (impl->transactionDepth > 0) continue;  // its own thread is inside a transaction
        // A busy file is written back another time; a read-only one has been told of already.
        if (auto done = impl->checkpoint(); !done && done.error().kind != DatabaseError::Kind::busy &&
                                            done.error().kind != DatabaseError::Kind::readOnly)
            Foundation::log(Foundation::LogLevel::warning, "the database " + impl->path.filename().string() +
                                                               " could not be checkpointed: " +
                                                               done.error().description());
    }
}

namespace {
bool isDamage(const DatabaseError& error) {
    return error.kind == DatabaseError::Kind::notADatabase || error.kind == DatabaseError::Kind::corrupt;
}
}  // namespace

namespace {

// The size of a file, 0 when it is missing or empty.
std::uintmax_t sizeOf(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

// A file that opened and passed its check may still have lost something; what is found is said once.
void noteWhatTheOpenFound(Database::Impl& impl, std::uintmax_t sizeBefore) {
    const std::string name = impl.path.filename().string();
    const auto pageSize = impl.integer("PRAGMA page_size");
    if (sizeBefore > 0 && pageSize && *pageSize > 0 && sizeBefore % static_cast<std::uintmax_t>(*pageSize) != 0) {
        const auto written = impl.checkpoint();
        Foundation::log(Foundation::LogLevel::warning,
                        "the database " + name + " was cut short (" + std::to_string(sizeBefore) + " bytes, not whole " +
                            std::to_string(*pageSize) + "-byte pages); its write-ahead log still held every page" +
                            (written ? ", and they were written back into it"
                                     : ", which could not be written back (" + written.error().description() + ")"));
        return;
    }
    const auto tables = impl.integer("SELECT count(*) FROM sqlite_master");
    if (sizeBefore > 0 && tables && *tables == 0) {
        Foundation::log(Foundation::LogLevel::warning,
                        "the database " + name +
                            " held no tables (its write-ahead log was lost before it was written back): it "
                            "starts empty and fills again");
    }
}

}  // namespace

std::expected<Database, DatabaseError> Database::openHealing(const std::filesystem::path& path) {
    const std::uintmax_t sizeBefore = sizeOf(path);
    std::expected<Database, DatabaseError> opened = open(path);
    if (opened) {
        auto checked = [&] {
            const std::lock_guard lock(opened->impl_->mutex);
            auto& impl = *opened->impl_;
            auto verdict = impl.check("integrity_check");
            // Every page sound and only an index out of step with its rows: the rows are all there to build
            // it from, so nothing the user wrote is set aside.
            if (!verdict && isDamage(verdict.error()) && impl.check("quick_check") &&
                impl.execute("REINDEX", {}) && impl.check("integrity_check")) {
                Foundation::log(Foundation::LogLevel::warning,
                                "the database " + impl.path.filename().string() +
                                    " had an index out of step with its rows (" + verdict.error().description() +
                                    "): its indexes were built again");
                verdict = {};
            }
            if (!verdict && isDamage(verdict.error())) {
                sqlite3_db_config(opened->impl_->connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            }
            return verdict;
        }();
        // A check that could not run (busy, I/O) proves nothing: the database is used as it opened.
        if (!checked && isDamage(checked.error())) opened = std::unexpected(std::move(checked.error()));
        if (checked) {
            const std::lock_guard lock(opened->impl_->mutex);
            noteWhatTheOpenFound(*opened->impl_, sizeBefore);
        }
    }
    if (opened || !isDamage(opened.error())) return opened;
    // The failed open or check has closed its connection: the file can move.
    const DatabaseError damage = std::move(opened.error());
    static constexpr std::string_view companions[] = {"-wal", "-journal"};
    static constexpr std::string_view derived[] = {"-shm"};
    auto aside = setAsideDamaged(path, companions, derived);
    if (!aside) {
        Foundation::log(Foundation::LogLevel::error, "the damaged database " + path.filename().string() +
                                                         " could not be set aside (" + aside.error().message() +
                                                         "): " + damage.description());
        return std::unexpected(damage);
    }
    const std::string kept = *aside ? "kept as " + (*aside)->filename().string()
                                    : std::string("removed (its name leaves no room for a kept copy)");
    Foundation::log(Foundation::LogLevel::warning,
                    "the database " + path.filename().string() + " was damaged (" + damage.description() +
                        "); " + kept + " and made anew");
    return open(path);
}

const std::filesystem::path& Database::path() const { return impl_->path; }

std::expected<std::int64_t, DatabaseError> Database::execute(std::string_view sql, std::span<const Value> parameters) {
    const std::lock_guard lock(impl_->mutex);
    return impl_->execute(std::string(sql), parameters);
}

bool Database::inTransaction() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->transactionDepth > 0;
}

std::expected<void, DatabaseError> Database::transaction(
    const std::function<std::expected<void, DatabaseError>()>& work) {
    const std::lock_guard lock(impl_->mutex);
    Impl& impl = *impl_;
    const int depth = impl.transactionDepth;
    const std::string savepoint = "vt_savepoint_" + std::to_string(depth);
    VT_TRY(impl.execute(depth == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT " + savepoint, {}));
    const auto rollback = [&] {
        if (depth == 0) {
            (void)impl.execute("ROLLBACK", {});
        } else {
            (void)impl.execute("ROLLBACK TO " + savepoint, {});
            (void)impl.execute("RELEASE " + savepoint, {});
        }
    };
    ++impl.transactionDepth;
    std::expected<void, DatabaseError> result;
    try {
        result = work();
    } catch (...) {
        --impl.transactionDepth;
        rollback();
        throw;
    }
    --impl.transactionDepth;
    if (!result) {
        rollback();
        return result;
    }
    if (auto committed = impl.execute(depth == 0 ? "COMMIT" : "RELEASE " + savepoint, {}); !committed) {
        rollback();
        return std::unexpected(std::move(committed.error()));
    }
    return {};
}

std::expected<void, DatabaseError> Database::createTable(std::string_view table, const TableDeclaration& declaration) {
    auto name = VT_TRY(quotedName(table));
    std::string sql = "CREATE TABLE IF NOT EXISTS " + name + "(";
    for (std::size_t i = 0; i < declaration.columns().size(); ++i) {
        const auto& column = declaration.columns()[i];
        auto columnName = VT_TRY(quotedName(column.name));
        if (i > 0) sql += ',';
        sql += columnName + typeName(column.type);
    }
    if (!declaration.primaryKey().empty()) {
        auto key = VT_TRY(quotedName(declaration.primaryKey()));
        sql += ",PRIMARY KEY(" + key + ")";
    }
    sql += ")";
    const std::lock_guard lock(impl_->mutex);
    VT_TRY(impl_->execute(sql, {}, table));
    return {};
}

std::expected<void, DatabaseError> Database::dropTable(std::string_view table) {
    auto name = VT_TRY(quotedName(table));
    const std::lock_guard lock(impl_->mutex);
    impl_->evictTable(table);
    // Not cached: the statement is used once per table.
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "DROP TABLE IF EXISTS " + name;
    const int code = sqlite3_prepare_v2(impl_->connection.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    StatementPtr statement(raw);
    if (code != SQLITE_OK) return std::unexpected(impl_->error(code));
    VT_TRY(impl_->run(statement.get()));
    return {};
}

std::expected<bool, DatabaseError> Database::tableExists(std::string_view table) {
    const std::lock_guard lock(impl_->mutex);
    auto lease = VT_TRY(impl_->prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"));
    const Value name(table);  // bound without a copy, so it must outlive the step
    VT_TRY(impl_->bind(lease.get(), 1, name));
    const int code = sqlite3_step(lease.get());
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    return std::unexpected(impl_->error(code));
}

std::expected<void, DatabaseError> Database::writeRows(std::string_view table, const TableDeclaration& declaration,
                                                       WriteMode mode, std::span<const std::string> columns,
                                                       std::size_t count, const RowSource& source) {
    const auto& all = declaration.columns();
    std::vector<std::size_t> indices;
    std::vector<std::string> names;
    if (columns.empty()) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            indices.push_back(i);
            names.push_back(all[i].name);
        }
    } else {
        for (const auto& column : columns) {
            const auto index = declaration.indexOf(column);
            if (!index) return std::unexpected(invalidIdentifier("unknown column " + column));
            indices.push_back(*index);
            names.push_back(column);
        }
    }
    auto name = VT_TRY(quotedName(table));
    auto list = VT_TRY(quotedList(names));
    std::string placeholders;
    for (std::size_t i = 0; i < names.size(); ++i) placeholders += i == 0 ? "?" : ",?";

    std::string sql;
    if (mode == WriteMode::insertOrReplace) {
        sql = "INSERT OR REPLACE INTO " + name + "(" + list + ") VALUES(" + placeholders + ")";
    } else {
        const auto& key = declaration.primaryKey();
        if (key.empty() || std::find(names.begin(), names.end(), key) == names.end()) {
            return std::unexpected(invalidIdentifier("insert-or-update must write the primary key"));
        }
        std::string assignments;
        for (const auto& column : names) {
            if (column == key) continue;
            const auto columnName = *quoteIdentifier(column);
            if (!assignments.empty()) assignments += ',';
            assignments += columnName + "=excluded." + columnName;
        }
        sql = "INSERT INTO " + name + "(" + list + ") VALUES(" + placeholders + ") ON CONFLICT(" +
              *quoteIdentifier(key) + ") DO " + (assignments.empty() ? "NOTHING" : "UPDATE SET " + assignments);
    }
    if (count == 0) return {};

    const auto writeAll = [&]() -> std::expected<void, DatabaseError> {
        Impl& impl = *impl_;
        auto lease = VT_TRY(impl.prepare(sql, table));
        std::vector<Value> values;
        values.reserve(all.size());
        for (std::size_t row = 0; row < count; ++row) {
            values.clear();
            RowWriter writer(values);
            source(row, writer);
            if (values.size() != all.size()) {
                return std::unexpected(DatabaseError{DatabaseError::Kind::other, 0,
                                                     "a row wrote " + std::to_string(values.size()) +
                                                         " values for " + std::to_string(all.size()) + " columns"});
            }
            for (std::size_t i = 0; i < indices.size(); ++i) {
                if (auto bound = impl.bind(lease.get(), static_cast<int>(i) + 1, values[indices[i]]);
                    !bound) {
                    return bound;
                }
            }
            auto stepped = impl.run(lease.get());
            sqlite3_reset(lease.get());
            if (!stepped) return std::unexpected(std::move(stepped.error()));
        }
        return {};
    };
    // Inside an open transaction the rows are part of it: a savepoint would make the engine journal
    // every changed page a second time, and the caller's rollback undoes them all the same.
    const std::lock_guard lock(impl_->mutex);
    if (impl_->transactionDepth > 0) return writeAll();
    return transaction(writeAll);
}

std::expected<std::int64_t, DatabaseError> Database::updateRows(std::string_view table,
                                                                std::span<const std::string> columns,
                                                                std::span<const Value> values, const Condition* where,
                                                                std::optional<std::int64_t> limit) {
    if (columns.empty() || columns.size() != values.size()) {
        return std::unexpected(invalidIdentifier("an update needs one value per listed column"));
    }
    if (where && !where->isValid()) return std::unexpected(invalidIdentifier("a condition names an invalid column"));
    auto name = VT_TRY(quotedName(table));
    auto assignments = VT_TRY(quotedList(columns, "=?"));

    std::string sql = "UPDATE " + name + " SET " + assignments;
    std::vector<Value> parameters(values.begin(), values.end());
    const std::string filter = where ? " WHERE " + where->sql() : std::string();
    if (where) parameters.insert(parameters.end(), where->values().begin(), where->values().end());
    if (limit) {
        // The rowid form works whether or not the engine was built with UPDATE ... LIMIT.
        sql += " WHERE rowid IN(SELECT rowid FROM " + name + filter + " LIMIT ?)";
        parameters.emplace_back(*limit);
    } else {
        sql += filter;
    }
    const std::lock_guard lock(impl_->mutex);
    return impl_->execute(sql, parameters, table);
}

std::expected<std::int64_t, DatabaseError> Database::deleteRows(std::string_view table, const Condition* where) {
    if (where && !where->isValid()) return std::unexpected(invalidIdentifier("a condition names an invalid column"));
    auto name = VT_TRY(quotedName(table));
    std::string sql = "DELETE FROM " + name;
    if (where) sql += " WHERE " + where->sql();
    const std::lock_guard lock(impl_->mutex);
    return impl_->execute(sql, where ? std::span<const Value>(where->values()) : std::span<const Value>(), table);
}

std::expected<void, DatabaseError> Database::selectRows(std::string_view table, const TableDeclaration& declaration,
                                                        const Condition* where, std::span<const OrderBy> orderBy,
                                                        std::optional<std::int64_t> limit, const RowSink& sink) {
    if (where && !where->isValid()) return std::unexpected(invalidIdentifier("a condition names an invalid column"));
    auto name = VT_TRY(quotedName(table));
    auto list = VT_TRY(quotedList(declaration.columnNames()));
    std::string sql = "SELECT " + list + " FROM " + name;
    std::vector<Value> parameters;
    if (where) {
        sql += " WHERE " + where->sql();
        parameters = where->values();
    }
    for (std::size_t i = 0; i < orderBy.size(); ++i) {
        auto column = VT_TRY(quotedName(orderBy[i].column));
        sql += (i == 0 ? " ORDER BY " : ",") + column + (orderBy[i].ascending ? " ASC" : " DESC");
    }
    if (limit) {
        sql += " LIMIT ?";
        parameters.emplace_back(*limit);
    }

    const std::lock_guard lock(impl_->mutex);
    auto lease = VT_TRY(impl_->prepare(sql, table));
    if (auto bound = impl_->bindAll(lease.get(), parameters); !bound) return bound;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(lease.get())) == SQLITE_ROW) {
        RowReader reader(lease.get(), declaration);
        if (auto taken = sink(reader); !taken) return taken;
    }
    if (code != SQLITE_DONE) return std::unexpected(impl_->error(code));
    return {};
}

}  // namespace Storage
