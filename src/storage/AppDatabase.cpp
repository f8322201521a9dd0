/*
 * Opens the app-wide account table and writes to it through coroutines. The first use of the
 * shared instance opens the file and pairs its table with the protector. Save and delete take the
 * database by value, move it into an inner task and hand that task to DBActor, where the table is
 * touched. A save seals the token before the insert.
 */
#include "src/storage/AppDatabase.hpp"

#include "platform/concurrency/Hop.hpp"
#include "src/storage/LocalFiles.hpp"
#include "src/storage/TokenProtection.hpp"

using Concurrency::DBActor;

const AppDatabase& AppDatabase::shared() {
    static const AppDatabase database = open(LocalFiles::documentsDirectory() / fileName, TokenProtection::shared());
    return database;
}

AppDatabase AppDatabase::open(const std::filesystem::path& file, std::shared_ptr<Crypto::CredentialProtector> protector) {
    AppDatabase database;
    database.protector_ = std::move(protector);
    auto opened = Storage::Database::openHealing(file);
    // The early return still carries the protector but no table; the actor tasks test the table
    // before they use it.
    if (!opened) return database;
    auto table = opened->table<DBRow<DBModel::User>>(userTableName);
    (void)table.createIfNotExists();
    database.table_ = std::move(table);
    return database;
}

namespace {

Concurrency::Task<void> saveAppUserOnActor(AppDatabase database, AppModels::User user) {
    if (!database.table() || !database.protector()) co_return;
    // The row is a separate copy of the user, so replacing its token below leaves the user itself
    // as it was.
    DBRow<DBModel::User> row{DBModel::User(user)};
    auto sealed = database.protector()->protect(row.row.token);
    if (!sealed) co_return;  // fail closed: the token is never written in clear
    row.row.token = std::move(*sealed);
    auto table = *database.table();
    (void)table.insertOrReplace(row);
}

Concurrency::Task<void> deleteAppUserOnActor(AppDatabase database, std::string id) {
    if (!database.table()) co_return;
    auto table = *database.table();
    (void)table.remove(Storage::Condition::equal("id", std::move(id)));
}

}  // namespace

Concurrency::Task<void> saveAppUser(AppDatabase database, AppModels::User user) {
    // By-value parameters live in the coroutine's frame, so the data stays valid however late the
    // actor runs the inner task.
    co_await DBActor::run(saveAppUserOnActor(std::move(database), std::move(user)));
}

Concurrency::Task<void> deleteAppUser(AppDatabase database, std::string id) {
    co_await DBActor::run(deleteAppUserOnActor(std::move(database), std::move(id)));
}
