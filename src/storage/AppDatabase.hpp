#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/concurrency/GlobalActors.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/crypto/CredentialProtector.hpp"
#include "platform/storage/Database.hpp"
#include "src/models/AppModels/User.hpp"
#include "src/models/DBModel/User.hpp"
#include "src/storage/DBRow.hpp"
#include "src/storage/LocalFiles.hpp"

// The app-wide database: one row per account that signed in on this device, in "app_user_info" of
// "vantorel_chat.db". It is only written, on DBActor, by tasks nobody awaits; every failure is dropped
// without a word and the app goes on. The token column holds the token only in protected form.
class AppDatabase {
public:
    using UserTable = Storage::Table<DBRow<DBModel::User>>;

    static constexpr const char* fileName = LocalFiles::appDatabaseFileName.data();
    static constexpr const char* userTableName = "app_user_info";

    // appDatabase: opened in the documents folder on first use, once per process (a second first
    // reader waits for the first), and kept until the process ends.
    static const AppDatabase& shared();

    // Opens (creating when missing) the database file and its user table. A damaged file is set
    // aside and a new one made; a file that cannot be opened leaves no table: every save and delete
    // is then dropped.
    static AppDatabase open(const std::filesystem::path& file, std::shared_ptr<Crypto::CredentialProtector> protector);

    // The handle of "app_user_info"; none when the file could not be opened.
    const std::optional<UserTable>& table() const { return table_; }
    const std::shared_ptr<Crypto::CredentialProtector>& protector() const { return protector_; }

private:
    std::optional<UserTable> table_;
    std::shared_ptr<Crypto::CredentialProtector> protector_;
};

// Runs on DBActor: writes the user's row whole (insert or replace by id), its token protected. Nothing
// is written when the token cannot be protected; errors are dropped.
Concurrency::Task<void> saveAppUser(AppDatabase database, AppModels::User user);
// Runs on DBActor: deletes every row with this id; errors are dropped.
Concurrency::Task<void> deleteAppUser(AppDatabase database, std::string id);
