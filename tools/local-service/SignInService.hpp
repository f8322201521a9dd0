#pragma once

#include "tools/local-service/AccountStore.hpp"
#include "tools/local-service/BodyDecryptor.hpp"
#include "tools/local-service/RateLimiter.hpp"
#include "tools/local-service/Server.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace LocalService {

// The service's sign-in side: verification codes by SMS and e-mail behind a captcha token, code
// checks, password resets, password and SMS sign-in, the current user of a session, sign-out and
// sign-out everywhere, the training setting and the deletion of an account. Accounts and sessions
// live in the AccountStore's file; codes live in memory.
// The encrypted endpoints accept only bodies sealed for the service's key.
//
// Limits: a target (number or address) gets one code per send window and at most
// `codesPerTarget` in its window (business code 1 beyond); an address asks for at most
// `codeRequestsPerAddress` codes in its window and fails at most `failuresPerAddress` times
// (global code 40029 beyond); an account takes at most `failuresPerAccount` wrong passwords or codes
// (40029 beyond, until the window has passed). A code dies after `wrongCodesPerCode` wrong tries.
class SignInService {
  public:
    struct Options {
        std::filesystem::path databasePath;
        PasswordHash::Cost cost;
        std::int64_t sendWindowSeconds = 60;
        double codeLifetimeSeconds = 300;
        RateLimiter::Rule codesPerTarget{5, 3600};
        RateLimiter::Rule codeRequestsPerAddress{30, 3600};
        RateLimiter::Rule failuresPerAccount{5, 900};
        RateLimiter::Rule failuresPerAddress{30, 900};
        int wrongCodesPerCode = 5;
        // The captcha answer the service takes as passed (the captcha stand-in is told the same).
        std::string acceptedCaptchaToken = "local-captcha-pass";
        // Takes a token or a result id of the captcha host (each is good once); none takes only the
        // answer above.
        std::function<bool(const std::string& answer)> useCaptchaToken;
        // Seconds; a steady clock when empty.
        std::function<double()> clock;
        int minimumAge = 18;
        // The current year and month; the system's UTC date when empty.
        std::function<std::pair<int, int>()> today;
        // Told of every code sent: the number or the address, and the code.
        std::function<void(const std::string& target, const std::string& code)> onCodeSent;
    };

    // Installs the routes on the server; fails when the store cannot be opened.
    static std::expected<std::unique_ptr<SignInService>, std::string> make(Server& server,
                                                                           BodyDecryptor decryptor,
                                                                           Options options);
    ~SignInService();
    SignInService(const SignInService&) = delete;
    SignInService& operator=(const SignInService&) = delete;

    AccountStore& store();
    // The code last sent to a number or an address and still alive.
    std::optional<std::string> lastCode(std::string_view target) const;
    // The outside identities linked to an account, as the JSON array of its "id_profiles" (the
    // other sign-in routes keep them); none leaves the key out.
    void setIdProfilesSource(std::function<std::optional<std::string>(const std::string& accountId)> source);

    // For the service's other sign-in routes: the user record of a new session of the account.
    std::optional<std::string> openSessionRecord(const AccountStore::Account& account);
    enum class CodeCheck { ok, expired, wrong };
    // Checks the code last sent to the target for the scenario, and uses it up when right.
    CodeCheck useCode(const std::string& target, const std::string& scenario, const std::string& code);

    struct State;
    explicit SignInService(std::shared_ptr<State> state) : state_(std::move(state)) {}

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
