#pragma once

#include "tools/local-service/PasswordHash.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace LocalService {

// The service's accounts and sign-in sessions, in an SQLite file of its own. Passwords are kept only
// as salted scrypt hashes and session tokens only as their SHA-256, so the file gives neither away.
// Safe to use from several threads.
class AccountStore {
  public:
    struct Account {
        std::string id;
        std::string email;   // empty when none
        std::string mobile;  // empty when none
        bool banned = false;
        std::optional<bool> needBirthday;
        bool hasPassword = false;
    };

    // Creates the file and its tables when missing.
    static std::expected<std::unique_ptr<AccountStore>, std::string> open(const std::filesystem::path& path,
                                                                          PasswordHash::Cost cost = {});
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // A new account; an empty password leaves it without one (an account made by an SMS sign-in).
    // A new account owes its birthday until it gives one; an account set up for a test may say it
    // gave it already. Fails when the e-mail address or the number is taken.
    std::expected<Account, std::string> create(std::string_view email, std::string_view mobile,
                                               std::string_view password,
                                               std::optional<bool> needBirthday = true);
    std::optional<Account> byEmail(std::string_view email);
    std::optional<Account> byMobile(std::string_view mobile);
    std::optional<Account> byId(std::string_view id);

    bool checkPassword(std::string_view accountId, std::string_view password);
    bool setPassword(std::string_view accountId, std::string_view password);
    bool setBanned(std::string_view accountId, bool banned);
    // Fails when the number is another account's (the column is unique).
    bool setMobile(std::string_view accountId, std::string_view mobile);
    bool setNeedBirthday(std::string_view accountId, std::optional<bool> needBirthday);

    // A new session of the account: its token, which only its holder knows from now on.
    std::optional<std::string> openSession(std::string_view accountId);
    std::optional<Account> accountForToken(std::string_view token);
    bool closeSession(std::string_view token);
    // Every session of the account; the number closed.
    int closeAllSessions(std::string_view accountId);
    // The account's consent to training on its conversations (true until it chooses).
    bool trainingAllowed(std::string_view accountId);
    bool setTrainingAllowed(std::string_view accountId, bool allowed);
    // The account, its sessions and its settings, at once; false when there was no such account.
    bool remove(std::string_view accountId);

    struct Connection;
    struct Key {};  // open() is the way to make one
    AccountStore(Key, std::unique_ptr<Connection> connection, PasswordHash::Cost cost);

  private:
    struct Statement;
    std::optional<Account> findWhere(std::string_view column, std::string_view value);

    std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    sqlite3* db_;
    PasswordHash::Cost cost_;
};

}  // namespace LocalService
