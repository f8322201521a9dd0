/*
 * Keeps accounts, their sessions and their training choice in one SQLite database. open creates
 * the tables and hands the connection to the store; after that each method takes mutex_, prepares
 * a Statement, binds its values and steps it. The lock is declared before the Statement, so the
 * statement is finalised while the lock is still held. Password hashing is kept outside the lock,
 * and sessions are stored and looked up by the digest of their token, not by the token itself.
 */
#include "tools/local-service/AccountStore.hpp"
#include "platform/foundation/HexDigit.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <array>
#include <initializer_list>

namespace LocalService {

namespace {

// Gives none when more than 32 bytes are asked for or the generator fails, so callers must check
// before using the result as an id or token.
std::optional<std::string> randomHex(std::size_t bytes) {
    std::array<unsigned char, 32> buffer{};
    if (bytes > buffer.size() || RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) return std::nullopt;
    return Foundation::lowerHex(buffer.data(), bytes);
}

// Unkeyed and unsalted, so the same token gives the same digest each time and can be found by
// equality on the primary key.
std::string tokenDigest(std::string_view token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr);
    return Foundation::lowerHex(digest, length);
}

// Run at each open; IF NOT EXISTS leaves existing tables as they are, so a column added here does
// not reach a database that already has the table. UNIQUE lets many rows hold NULL, which is how
// several accounts can lack an email or a mobile number.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY,
  email TEXT UNIQUE,
  mobile TEXT UNIQUE,
  password_hash TEXT,
  banned INTEGER NOT NULL DEFAULT 0,
  need_birthday INTEGER
);
CREATE TABLE IF NOT EXISTS sessions (
  token_digest TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id)
);
CREATE TABLE IF NOT EXISTS account_settings (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id),
  training_allowed INTEGER NOT NULL
);
)";

}  // namespace

// The open database, closed when it goes.
struct AccountStore::Connection {
    sqlite3* db = nullptr;
    // Also runs when open fails half way; closing a null handle does nothing.
    ~Connection() { sqlite3_close(db); }
};

// The parameter has been moved from by the time db_ is set, so db_ is read through connection_.
// Members are initialised in the order of their declaration, so connection_ must be declared
// before db_.
AccountStore::AccountStore(Key, std::unique_ptr<Connection> connection, PasswordHash::Cost cost)
    : connection_(std::move(connection)), db_(connection_->db), cost_(cost) {}

// One prepared statement, finalised when it goes; every value is bound.
struct AccountStore::Statement {
    sqlite3_stmt* handle = nullptr;

    // A failed prepare leaves handle null, which step reports as SQLITE_MISUSE. Callers that test
    // step for SQLITE_ROW or SQLITE_DONE therefore take it as a failure without asking ok.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return handle != nullptr; }
    void bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers pass temporaries, such as a
        // fresh digest, that are gone before step runs.
        sqlite3_bind_text(handle, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bindNull(int index) { sqlite3_bind_null(handle, index); }
    // Stores a missing value as NULL. An empty string would count as a value under UNIQUE, and a
    // second account without an email would be refused.
    void bindOptionalText(int index, std::string_view text) {
        if (text.empty())
            bindNull(index);
        else
            bind(index, text);
    }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(handle, index, value); }
    int step() { return handle ? sqlite3_step(handle) : SQLITE_MISUSE; }
    // NULL reads as an empty string, so use isNull where the two must be told apart. The text is
    // copied because SQLite's pointer does not outlive the next step or the finalise.
    std::string text(int column) const {
        const auto* value = sqlite3_column_text(handle, column);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    }
    bool isNull(int column) const { return sqlite3_column_type(handle, column) == SQLITE_NULL; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(handle, column); }
};

std::expected<std::unique_ptr<AccountStore>, std::string> AccountStore::open(
    const std::filesystem::path& path, PasswordHash::Cost cost) {
    auto connection = std::make_unique<Connection>();
    // FULLMUTEX guards single SQLite calls; mutex_ is still needed to keep a step together with
    // the sqlite3_changes or sqlite3_errmsg that follows it.
    if (sqlite3_open_v2(path.c_str(), &connection->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails, and the reason is read from it.
        // The message is copied before connection closes that handle.
        return std::unexpected(std::string(connection->db ? sqlite3_errmsg(connection->db) : "cannot open"));
    }
    char* error = nullptr;
    if (sqlite3_exec(connection->db, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied first, since the message belongs to SQLite and is released on the next line.
        std::string reason = error ? error : "cannot create the tables";
        sqlite3_free(error);
        return std::unexpected(reason);
    }
    return std::make_unique<AccountStore>(Key{}, std::move(connection), cost);
}

AccountStore::~AccountStore() = default;

std::expected<AccountStore::Account, std::string> AccountStore::create(std::string_view email,
                                                                       std::string_view mobile,
                                                                       std::string_view password,
                                                                       std::optional<bool> needBirthday) {
    const auto id = randomHex(8);
    if (!id) return std::unexpected(std::string("no random bytes"));
    std::string hash;
    // An account may have no password: hash stays empty, is stored as NULL, and checkPassword then
    // refuses any password for it.
    if (!password.empty()) {
        hash = PasswordHash::make(password, cost_);
        if (hash.empty()) return std::unexpected(std::string("cannot hash the password"));
    }
    {
        const std::lock_guard lock(mutex_);
        Statement insert(db_,
                         "INSERT INTO accounts (id, email, mobile, password_hash, need_birthday) VALUES (?, ?, ?, ?, ?)");
        if (!insert.ok()) return std::unexpected(std::string(sqlite3_errmsg(db_)));
        insert.bind(1, "u-" + *id);
        insert.bindOptionalText(2, email);
        insert.bindOptionalText(3, mobile);
        insert.bindOptionalText(4, hash);
        if (needBirthday)
            insert.bind(5, std::int64_t{*needBirthday ? 1 : 0});
        else
            insert.bindNull(5);
        // A duplicate email or mobile number ends here, with SQLite's constraint message as the
        // error.
        if (insert.step() != SQLITE_DONE) return std::unexpected(std::string(sqlite3_errmsg(db_)));
    }
    // Built from the arguments, not read back; banned is false as in the column's default.
    return Account{"u-" + *id, std::string(email), std::string(mobile), false, needBirthday, !hash.empty()};
}

std::optional<AccountStore::Account> AccountStore::findWhere(std::string_view column,
                                                             std::string_view value) {
    // An empty value finds no account, whichever column is asked.
    if (value.empty()) return std::nullopt;
    // The column is one of three names of ours, never outside text.
    const std::string sql =
        "SELECT id, email, mobile, banned, need_birthday, password_hash FROM accounts WHERE " +
        std::string(column) + " = ?";
    const std::lock_guard lock(mutex_);
    Statement select(db_, sql.c_str());
    select.bind(1, value);
    if (select.step() != SQLITE_ROW) return std::nullopt;
    // The column numbers follow the order of the SELECT list above, so the two must change
    // together.
    Account account;
    account.id = select.text(0);
    account.email = select.text(1);
    account.mobile = select.text(2);
    account.banned = select.integer(3) != 0;
    // need_birthday has three states: NULL stays unset, 0 is false and 1 is true.
    if (!select.isNull(4)) account.needBirthday = select.integer(4) != 0;
    // Only whether a hash exists leaves the store here, not the hash.
    account.hasPassword = !select.isNull(5);
    return account;
}

std::optional<AccountStore::Account> AccountStore::byEmail(std::string_view email) {
    return findWhere("email", email);
}
std::optional<AccountStore::Account> AccountStore::byMobile(std::string_view mobile) {
    return findWhere("mobile", mobile);
}
std::optional<AccountStore::Account> AccountStore::byId(std::string_view id) {
    return findWhere("id", id);
}

bool AccountStore::checkPassword(std::string_view accountId, std::string_view password) {
    std::string stored;
    {
        const std::lock_guard lock(mutex_);
        Statement select(db_, "SELECT password_hash FROM accounts WHERE id = ?");
        select.bind(1, accountId);
        // An unknown account and one without a password give the same answer.
        if (select.step() != SQLITE_ROW || select.isNull(0)) return false;
        stored = select.text(0);
    }
    // The slow part runs outside the lock.
    return PasswordHash::verify(stored, password);
}

bool AccountStore::setPassword(std::string_view accountId, std::string_view password) {
    // Hashed before the lock is taken, so other callers do not wait for it.
    const auto hash = PasswordHash::make(password, cost_);
    if (hash.empty()) return false;
    const std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET password_hash = ? WHERE id = ?");
    update.bind(1, hash);
    update.bind(2, accountId);
    // An UPDATE that matches no row still ends in SQLITE_DONE; the count of changes is what tells
    // an unknown account. It belongs to the whole connection, so it must be read under the same
    // lock.
    return update.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool AccountStore::setBanned(std::string_view accountId, bool banned) {
    const std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET banned = ? WHERE id = ?");
    update.bind(1, std::int64_t{banned ? 1 : 0});
    update.bind(2, accountId);
    // SQLite counts matched rows, so setting the value an account already has still returns true.
    return update.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool AccountStore::setMobile(std::string_view accountId, std::string_view mobile) {
    const std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET mobile = ? WHERE id = ?");
    update.bind(1, mobile);
    update.bind(2, accountId);
    return update.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool AccountStore::setNeedBirthday(std::string_view accountId, std::optional<bool> needBirthday) {
    const std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET need_birthday = ? WHERE id = ?");
    if (needBirthday)
        update.bind(1, std::int64_t{*needBirthday ? 1 : 0});
    else
        update.bindNull(1);
    update.bind(2, accountId);
    return update.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

// The caller gets the only copy of the plain token; the table keeps its digest, from which the
// token cannot be read back.
std::optional<std::string> AccountStore::openSession(std::string_view accountId) {
    const auto token = randomHex(32);
    if (!token) return std::nullopt;
    const std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO sessions (token_digest, account_id) VALUES (?, ?)");
    insert.bind(1, tokenDigest(*token));
    insert.bind(2, accountId);
    if (insert.step() != SQLITE_DONE) return std::nullopt;
    return token;
}

std::optional<AccountStore::Account> AccountStore::accountForToken(std::string_view token) {
    if (token.empty()) return std::nullopt;
    std::string accountId;
    {
        const std::lock_guard lock(mutex_);
        Statement select(db_, "SELECT account_id FROM sessions WHERE token_digest = ?");
        select.bind(1, tokenDigest(token));
        if (select.step() != SQLITE_ROW) return std::nullopt;
        accountId = select.text(0);
    }
    // byId takes mutex_ itself, so the block above lets it go first. An account removed between
    // the two queries simply gives none.
    return byId(accountId);
}

bool AccountStore::closeSession(std::string_view token) {
    const std::lock_guard lock(mutex_);
    Statement remove(db_, "DELETE FROM sessions WHERE token_digest = ?");
    remove.bind(1, tokenDigest(token));
    // False for a token that has no session, including one closed before.
    return remove.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

// Returns how many sessions were closed; 0 stands for a failed delete as well as for none open.
int AccountStore::closeAllSessions(std::string_view accountId) {
    const std::lock_guard lock(mutex_);
    Statement remove(db_, "DELETE FROM sessions WHERE account_id = ?");
    remove.bind(1, accountId);
    if (remove.step() != SQLITE_DONE) return 0;
    return sqlite3_changes(db_);
}

bool AccountStore::trainingAllowed(std::string_view accountId) {
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT training_allowed FROM account_settings WHERE account_id = ?");
    select.bind(1, accountId);
    // An account that never chose allows it.
    if (select.step() != SQLITE_ROW) return true;
    return select.integer(0) != 0;
}

bool AccountStore::setTrainingAllowed(std::string_view accountId, bool allowed) {
    const std::lock_guard lock(mutex_);
    // The first choice inserts a row and later ones overwrite it; excluded names the row the
    // INSERT offered. Either way one row is written, so the count of changes is not needed.
    Statement upsert(db_,
                     "INSERT INTO account_settings (account_id, training_allowed) VALUES (?, ?) "
                     "ON CONFLICT(account_id) DO UPDATE SET training_allowed = excluded.training_allowed");
    upsert.bind(1, accountId);
    upsert.bind(2, std::int64_t{allowed ? 1 : 0});
    return upsert.step() == SQLITE_DONE;
}

bool AccountStore::remove(std::string_view accountId) {
    const std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at the start, so a database busy with another writer fails
    // here, before a row is deleted.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool removed = true;
    // Rows that refer to the account go before the account itself. Each Statement is finalised at
    // the end of its turn, before the transaction is ended.
    for (const char* sql : {"DELETE FROM sessions WHERE account_id = ?",
                            "DELETE FROM account_settings WHERE account_id = ?", "DELETE FROM accounts WHERE id = ?"}) {
        Statement remove(db_, sql);
        remove.bind(1, accountId);
        // After one failure the short circuit skips the remaining deletes, and the rollback below
        // undoes the earlier ones.
        removed = removed && remove.step() == SQLITE_DONE;
    }
    // Counts the last statement run, so the delete from accounts must stay last. For an unknown id
    // it is 0, and the transaction is rolled back.
    removed = removed && sqlite3_changes(db_) == 1;
    sqlite3_exec(db_, removed ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return removed;
}

}  // namespace LocalService
