/*
 * Answers the account endpoints: one-time codes, sign-in, registration, password resets, number
 * changes and account settings. SignInService::make opens the account store, puts it into one
 * shared State and routes each endpoint to a State method. In a typical flow sendCode stores a
 * code for its target, a later request runs checkCode and refusedCode, and then the store is
 * changed or signIn opens a session. Codes, send times and number-change tickets live in memory
 * under one mutex, which is not recursive, so it must be released before calling another method
 * that locks it.
 */
#include "tools/local-service/SignInService.hpp"

#include "tools/local-service/ServiceRoutes.hpp"

#include <openssl/rand.h>
#include <boost/json.hpp>

#include <chrono>
#include <regex>

namespace LocalService {

namespace {

// These two go out as the envelope's global "code" without a "data" object; the small numbers
// passed to answer are business codes and mean different things on different endpoints.
constexpr std::int64_t tooManyRequests = 40029;
constexpr std::int64_t invalidToken = 40003;

// Seconds on a clock that never jumps with the wall time. Only differences between two readings
// mean anything.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Reduces four random bytes to a number below 1000000 and pads it with zeros. The bytes 00 0F 42
// 47 make 1000007, which leaves 7 and gives "000007".
std::string sixDigits() {
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "000000";
    // The casts come before the shifts so that a high byte shifted by 24 does not overflow a
    // signed int.
    const std::uint32_t value = (std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                 std::uint32_t(bytes[2]) << 8 | bytes[3]) %
                                1000000;
    std::string text = std::to_string(value);
    // The value has at most six digits, so this unsigned subtraction cannot wrap.
    return std::string(6 - text.size(), '0') + text;
}

// regex_match needs the whole text to fit: eleven digits starting with 1, without a country code,
// spaces or dashes.
bool isMainlandNumber(const std::string& mobile) {
    static const std::regex pattern("1[0-9]{10}");
    return std::regex_match(mobile, pattern);
}

bool isEmailAddress(const std::string& email) {
    static const std::regex pattern("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}");
    return std::regex_match(email, pattern);
}

std::string bearer(const Request& request) {
    const auto header = request.header("authorization");
    constexpr std::string_view prefix = "Bearer ";
    // rfind with position 0 looks at the start alone, which makes this a prefix test. Any other
    // header gives an empty token, which callers hand to the store's lookup.
    if (header.rfind(prefix, 0) != 0) return {};
    return header.substr(prefix.size());
}

// A missing member and one of another type both come back empty, so callers need just one test for
// either.
std::string textMember(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || !value->is_string()) return {};
    return std::string(value->as_string());
}

// Business refusals travel under global code 0 and HTTP status 200; the outcome is in biz_code
// alone.
Response answer(std::int64_t bizCode, const std::string& bizData = "{}") {
    return envelopeResponse(envelope(0, bizCode, bizData));
}

// Without a business code the envelope leaves out "data", so the "{}" passed here is never sent.
Response globalCode(std::int64_t code, const std::string& message) {
    return envelopeResponse(envelope(code, std::nullopt, "{}", message));
}

}  // namespace

// Everything the routes share for one service. The methods run as request handlers, while
// SignInService reaches in directly for the calls made by its owner.
struct SignInService::State {
    struct PendingCode {
        std::string code;
        // A code is good just for the scenario it was sent for: one sent for "login" cannot reset
        // a password.
        std::string scenario;
        // A reading of now(), to be compared with other readings of the same clock.
        double issuedAt = 0;
        // Counts mismatches against this one code; a newly sent code starts again from 0.
        int wrongTries = 0;
    };
    // wrong also covers a target without a code and a code sent for another scenario, so the
    // caller cannot tell these cases apart.
    enum class CodeCheck { ok, expired, wrong };

    // The parameters hide the members of the same names, and options has been moved from by the
    // time the limiters are built, hence this->options. It also relies on options being declared
    // before the limiters, because members are initialized in declaration order.
    State(BodyDecryptor decryptor, Options options, std::unique_ptr<AccountStore> store)
        : decryptor(std::move(decryptor)),
          options(std::move(options)),
          store(std::move(store)),
          codesPerTarget(this->options.codesPerTarget),
          codeRequestsPerAddress(this->options.codeRequestsPerAddress),
          failuresPerAccount(this->options.failuresPerAccount),
          failuresPerAddress(this->options.failuresPerAddress) {}

    BodyDecryptor decryptor;
    Options options;
    std::unique_ptr<AccountStore> store;
    RateLimiter codesPerTarget;
    RateLimiter codeRequestsPerAddress;
    RateLimiter failuresPerAccount;
    RateLimiter failuresPerAddress;
    // Guards codes, lastSentAt and rebinds. It is mutable so that the const rebindOf can lock it.
    mutable std::mutex mutex;
    // Keyed by mobile number or email address, so a target has one live code at a time. The
    // transparent comparison lets lastCode search with a string_view.
    std::map<std::string, PendingCode, std::less<>> codes;
    // Kept apart from codes so that using up or erasing a code does not reopen the send window.
    std::map<std::string, double, std::less<>> lastSentAt;
    // Open number changes by ticket: whose, the number they move away from, and whether a code sent
    // to that number has been checked.
    struct Rebind {
        std::string accountId;
        // The number as it was when the ticket was made; the later steps work with this copy.
        std::string oldMobile;
        // Set by checkRebindCode. Until then no code goes to a new number and rebindFinish refuses
        // the ticket.
        bool oldChecked = false;
    };
    std::map<std::string, Rebind, std::less<>> rebinds;

    // Returns a copy, which stays usable after the lock is gone; changes to it do not reach the
    // map. A ticket of another account looks the same as an unknown one.
    std::optional<Rebind> rebindOf(const std::string& ticket, const AccountStore::Account& account) const {
        const std::lock_guard lock(mutex);
        const auto it = rebinds.find(ticket);
        if (it == rebinds.end() || it->second.accountId != account.id) return std::nullopt;
        return it->second;
    }

    // Limits, send windows and code lifetimes all read the time here, so a clock set in the
    // options moves them together.
    double now() const { return options.clock ? options.clock() : steadySeconds(); }

    // The JSON object of an encrypted body; none when it is not sealed for us or is not an object.
    std::optional<boost::json::object> openBody(const Request& request) const {
        const auto plain = decryptor.open(request);
        if (!plain) return std::nullopt;
        boost::system::error_code error;
        auto value = boost::json::parse(*plain, error);
        // Valid JSON that is an array or a bare value is refused too, because the handlers look
        // members up by name.
        if (error || !value.is_object()) return std::nullopt;
        return std::move(value.as_object());
    }

    // The user record shared by sign-in, the current-user answer and a finished number change. The
    // caller passes the token in, since the account does not carry it.
    std::string userJson(const AccountStore::Account& account, const std::string& token) const {
        boost::json::object user{{"id", account.id},
                                 {"token", token},
                                 {"email", account.email},
                                 {"mobile_number", account.mobile},
                                 {"area_code", account.mobile.empty() ? "" : "+86"},
                                 {"status", 0},
                                 {"chat", boost::json::object{{"is_muted", 0}}},
                                 {"has_legacy_chat_history", false}};
        // need_birthday has three states for the client: true, false, or left out when the account
        // has no value.
        if (account.needBirthday) user["need_birthday"] = *account.needBirthday;
        if (idProfiles) {
            if (const auto profiles = idProfiles(account.id)) {
                boost::system::error_code error;
                // The source's text is parsed before it goes in, so text that is not a JSON array
                // leaves the member out instead of spoiling the record.
                auto parsed = boost::json::parse(*profiles, error);
                if (!error && parsed.is_array()) user["id_profiles"] = std::move(parsed);
            }
        }
        return boost::json::serialize(user);
    }
    // Empty until a source is given; user records then carry no id_profiles.
    std::function<std::optional<std::string>(const std::string&)> idProfiles;

    // Takes proof from either captcha provider: the text in hcaptcha_token or the rid inside
    // shumei_verification. One accepted value is enough.
    bool captchaPassed(const boost::json::object& body) const {
        const auto token = textMember(body, "hcaptcha_token");
        std::string rid;
        if (const auto* shumei = body.if_contains("shumei_verification"); shumei && shumei->is_object()) {
            rid = textMember(shumei->as_object(), "rid");
        }
        const auto& accepted = options.acceptedCaptchaToken;
        // Without the empty checks, a body with no captcha at all would match an accepted token
        // that is left empty.
        if ((!token.empty() && token == accepted) || (!rid.empty() && rid == accepted)) return true;
        if (!options.useCaptchaToken) return false;
        // The rid is asked about only when the first token is absent or refused, so one request
        // gets at most one token accepted.
        return (!token.empty() && options.useCaptchaToken(token)) ||
               (!rid.empty() && options.useCaptchaToken(rid));
    }

    // The send step of both code endpoints: limits, then a new code for the target.
    std::optional<Response> sendCode(const Request& request, const std::string& target,
                                     const std::string& scenario) {
        // One reading serves all the limits and the stored code, so they agree on when this
        // request happened.
        const double t = now();
        // The address limit is asked first, so requests turned away below have already passed
        // through it.
        if (!codeRequestsPerAddress.take(request.remoteAddress, t)) {
            return globalCode(tooManyRequests, "too many requests");
        }
        {
            const std::lock_guard lock(mutex);
            // With a window of 60 seconds and a code sent at 100, a request at 159 gets business
            // code 1 and one at 160 goes on.
            if (const auto it = lastSentAt.find(target);
                it != lastSentAt.end() && t - it->second < static_cast<double>(options.sendWindowSeconds)) {
                return answer(1);
            }
        }
        // Asked after the window, so repeats inside the window never reach this limit.
        if (!codesPerTarget.take(target, t)) return answer(1);
        const auto code = sixDigits();
        {
            const std::lock_guard lock(mutex);
            // Replaces any earlier code of the target, even one for another scenario, and clears
            // its wrong tries.
            codes[target] = PendingCode{code, scenario, t, 0};
            lastSentAt[target] = t;
        }
        // Called after the code is stored and with the mutex released, so the callback may call
        // lastCode without deadlocking.
        if (options.onCodeSent) options.onCodeSent(target, code);
        // No response means the code went out; the caller then writes its own success answer.
        return std::nullopt;
    }

    CodeCheck checkCode(const std::string& target, const std::string& scenario, const std::string& code,
                        bool consume) {
        // Held from lookup to erase, so two requests with the same code cannot both consume it.
        const std::lock_guard lock(mutex);
        const auto it = codes.find(target);
        // A scenario mismatch leaves the code in place and does not count as one of its wrong
        // tries.
        if (it == codes.end() || it->second.scenario != scenario) return CodeCheck::wrong;
        // Age is tested before the digits, so a lapsed code reports expired whatever was typed. It
        // is erased here, and the next check of it reports wrong.
        if (now() - it->second.issuedAt > options.codeLifetimeSeconds) {
            codes.erase(it);
            return CodeCheck::expired;
        }
        if (it->second.code != code) {
            // With a limit of 5 the fifth mismatch erases the code, after which even the right
            // digits are wrong and a new code is needed.
            if (++it->second.wrongTries >= options.wrongCodesPerCode) codes.erase(it);
            return CodeCheck::wrong;
        }
        // Without consume the code stays, so a check endpoint can confirm it and a later request
        // can still use it.
        if (consume) codes.erase(it);
        return CodeCheck::ok;
    }

    // Failed tries count against the account (when there is one) and the address.
    void recordFailure(const Request& request, const std::optional<AccountStore::Account>& account) {
        const double t = now();
        failuresPerAddress.record(request.remoteAddress, t);
        if (account) failuresPerAccount.record(account->id, t);
    }
    // Asks without recording anything. An exhausted address is shut out for every account, an
    // exhausted account from every address.
    bool isLockedOut(const Request& request, const std::optional<AccountStore::Account>& account) {
        const double t = now();
        return failuresPerAddress.isExhausted(request.remoteAddress, t) ||
               (account && failuresPerAccount.isExhausted(account->id, t));
    }
    // How a route refuses a code it checked: the business code for a lapsed one or for a wrong one,
    // which counts as a failed try; none for the right code.
    std::optional<Response> refusedCode(const Request& request,
                                        const std::optional<AccountStore::Account>& account, CodeCheck check,
                                        std::int64_t expiredCode, std::int64_t wrongCode,
                                        const std::string& bizData = "{}") {
        // The check has already run when this is called, so a right code may be used up even if
        // the route refuses the request further on.
        switch (check) {
            case CodeCheck::expired:
                return answer(expiredCode, bizData);
            case CodeCheck::wrong:
                recordFailure(request, account);
                return answer(wrongCode, bizData);
            case CodeCheck::ok:
                break;
        }
        return std::nullopt;
    }

    // Opens a new session and answers with its user record. Each path returns a response, so
    // callers dereference the result without testing it.
    std::optional<Response> signIn(const AccountStore::Account& account, std::int64_t bizCode,
                                   bool smsShape) {
        const auto token = store->openSession(account.id);
        if (!token) return Response::text("", 500);
        const auto user = userJson(account, *token);
        // The SMS shape adds an inner "code" and "msg" beside "user"; the plain shape has "user"
        // alone.
        if (!smsShape) return answer(bizCode, R"({"user":)" + user + "}");
        return answer(bizCode, R"({"code":0,"msg":"","user":)" + user + "}");
    }

    Response createSmsCode(const Request& request) {
        const auto body = openBody(request);
        if (!body) return Response::text("", 400);
        const auto mobile = textMember(*body, "mobile_number");
        const auto ticket = textMember(*body, "ticket");
        // Must come before the empty-number test, because a code for the old number needs no
        // number in the request.
        if (!ticket.empty()) return createRebindCode(request, *body, ticket, mobile);
        if (mobile.empty()) return answer(3);
        // The captcha comes before sendCode, so a failed one uses up none of the send limits.
        if (!captchaPassed(*body)) return answer(2);
        if (auto refused = sendCode(request, mobile, textMember(*body, "scenario"))) return *refused;
        return answer(0, R"({"send_window_secs":)" + std::to_string(options.sendWindowSeconds) + "}");
    }

    // A code of a number change: to the number the ticket names (behind the captcha), or, once that
    // number's code has been checked, to the new number.
    Response createRebindCode(const Request& request, const boost::json::object& body, const std::string& ticket,
                              const std::string& mobile) {
        // The ticket alone is not enough: the request must also be signed in to the account that
        // opened it.
        const auto account = store->accountForToken(bearer(request));
        if (!account) return globalCode(invalidToken, "invalid token");
        const auto rebind = rebindOf(ticket, *account);
        if (!rebind) return answer(4);
        const auto scenario = textMember(body, "scenario");
        std::string target;
        // The scenario is stored with the code, so these two names must stay the same as those in
        // checkRebindCode and rebindFinish.
        if (scenario == "unbind_for_rebind") {
            if (!captchaPassed(body)) return answer(2);
            // The target comes from the ticket, so a number sent in the request is ignored in this
            // step.
            target = rebind->oldMobile;
        } else if (scenario == "bind_for_rebind") {
            // This step asks for no captcha; the checked code of the old number stands in its
            // place.
            if (!rebind->oldChecked) return answer(4);
            if (mobile.empty()) return answer(3);
            if (mobile == rebind->oldMobile) return answer(5);
            target = mobile;
        } else {
            return answer(4);
        }
        if (auto refused = sendCode(request, target, scenario)) return *refused;
        return answer(0, R"({"send_window_secs":)" + std::to_string(options.sendWindowSeconds) + "}");
    }

    // Opens a number change of an account with a number; a banned account may not (code 2).
    Response rebindStart(const Request& request) {
        const auto account = store->accountForToken(bearer(request));
        if (!account) return globalCode(invalidToken, "invalid token");
        if (account->banned) return answer(2, "null");
        if (account->mobile.empty()) return answer(1, "null");
        // Sixteen random bytes become a ticket of 32 hex digits, high half first: the byte A7 is
        // written as a7.
        unsigned char bytes[16];
        if (RAND_bytes(bytes, sizeof bytes) != 1) return Response::text("", 500);
        std::string ticket;
        for (const auto byte : bytes) {
            constexpr char digits[] = "0123456789abcdef";
            ticket += digits[byte >> 4];
            ticket += digits[byte & 15];
        }
        {
            const std::lock_guard lock(mutex);
            // Tickets opened earlier by the same account stay valid beside this one.
            rebinds[ticket] = Rebind{account->id, account->mobile, false};
        }
        const auto& number = account->mobile;
        // Keeps the first three and last four digits and stars the rest: an 11-digit number shows
        // four stars. A number of seven digits or fewer is shown whole, as nothing would lie
        // between the two ends.
        const auto shown =
            number.size() > 7 ? number.substr(0, 3) + std::string(number.size() - 7, '*') + number.substr(number.size() - 4)
                              : number;
        boost::json::object data{{"old_mobile_number", shown}, {"ticket", ticket}};
        return answer(0, boost::json::serialize(data));
    }

    // The old number's code, checked for a number change.
    Response checkRebindCode(const Request& request, const boost::json::object& body, const std::string& ticket) {
        const auto account = store->accountForToken(bearer(request));
        if (!account) return globalCode(invalidToken, "invalid token");
        const auto rebind = rebindOf(ticket, *account);
        // These refusals have numbers of their own: an unknown ticket is 10 here, 4 when asking
        // for a code and 3 when finishing.
        if (!rebind) return answer(10);
        if (account->banned) return answer(3);
        if (isLockedOut(request, account)) return globalCode(tooManyRequests, "too many requests");
        const auto code = textMember(body, "sms_verification_code");
        // The code is used up here; from now on the ticket's oldChecked flag carries the proof.
        const auto check = checkCode(rebind->oldMobile, "unbind_for_rebind", code, true);
        if (auto refused = refusedCode(request, account, check, 7, 8)) return *refused;
        // Locked only now, because rebindOf and checkCode take the same mutex themselves.
        const std::lock_guard lock(mutex);
        // The flag has to be set in the map, since rebind is a copy, and the ticket may have been
        // finished in the meantime.
        if (const auto it = rebinds.find(ticket); it != rebinds.end()) it->second.oldChecked = true;
        return answer(0);
    }

    // Moves the account to the new number: the ticket's old number checked, the new number's code
    // right, the number nobody else's.
    Response rebindFinish(const Request& request) {
        const auto account = store->accountForToken(bearer(request));
        if (!account) return globalCode(invalidToken, "invalid token");
        const auto body = openBody(request);
        if (!body) return Response::text("", 400);
        const auto ticket = textMember(*body, "ticket");
        const auto mobile = textMember(*body, "new_mobile_number");
        const auto rebind = rebindOf(ticket, *account);
        // An unknown ticket and one whose old number is still unchecked get the same answer.
        if (!rebind || !rebind->oldChecked) return answer(3, "null");
        if (account->banned) return answer(2, "null");
        if (textMember(*body, "device_id").empty()) return answer(6, "null");
        // The field checks stand before checkCode, so a mistake in the form does not cost the user
        // the code.
        if (!isMainlandNumber(mobile) || mobile == rebind->oldMobile) return answer(1, "null");
        if (isLockedOut(request, account)) return globalCode(tooManyRequests, "too many requests");
        // Looked up before the code is used, so a number held by another account is refused with
        // the code still good.
        if (const auto holder = store->byMobile(mobile); holder && holder->id != account->id) return answer(7, "null");
        const auto check =
            checkCode(mobile, "bind_for_rebind", textMember(*body, "new_mobile_sms_verification_code"), true);
        if (auto refused = refusedCode(request, account, check, 4, 5, "null")) return *refused;
        // The store has the last word; its refusal gets the same answer as a number found taken
        // above.
        if (!store->setMobile(account->id, mobile)) return answer(7, "null");
        {
            const std::lock_guard lock(mutex);
            // The ticket goes only after the number has moved. If the store refuses, the ticket
            // can be used again, but with a new code.
            rebinds.erase(ticket);
        }
        // account was read before the change, so the answer is built from a copy with the new
        // number.
        auto updated = *account;
        updated.mobile = mobile;
        return answer(0, R"({"user":)" + userJson(updated, bearer(request)) + "}");
    }

    Response createEmailCode(const Request& request) {
        const auto body = openBody(request);
        if (!body) return Response::text("", 400);
        const auto email = textMember(*body, "email");
        // The address must have the right form here, while createSmsCode just needs a number that
        // is not empty.
        if (!isEmailAddress(email)) return answer(3);
        if (!captchaPassed(*body)) return answer(2);
        if (auto refused = sendCode(request, email, textMember(*body, "scenario"))) return *refused;
        return answer(0, R"({"send_window_secs":)" + std::to_string(options.sendWindowSeconds) + "}");
    }

    Response loginByPassword(const Request& request) {
        const auto body = openBody(request);
        if (!body) return Response::text("", 400);
        const auto email = textMember(*body, "email");
        const auto mobile = textMember(*body, "mobile");
        const auto password = textMember(*body, "password");
        // The email decides when both are sent; the mobile number is looked up only without one.
        const auto account = !email.empty() ? store->byEmail(email) : store->byMobile(mobile);
        // Comes before the password check, so during a lockout even the right password is refused.
        if (isLockedOut(request, account)) return globalCode(tooManyRequests, "too many requests");
        // An unknown account and a wrong password get the same answer, but an unknown account
        // counts against the address alone.
        if (!account || !store->checkPassword(account->id, password)) {
            recordFailure(request, account);
            return answer(2, "null");
        }
        // A ban is told only to someone who gave the right password.
        if (account->banned) return answer(10, "null");
        // Clears the account's failures; those of the address stay, since they may belong to other
        // accounts.
        failuresPerAccount.reset(account->id);
        return *signIn(*account, 0, false);
    }

    Response loginBySms(const Request& request) {
        const auto body = openBody(request);
        if (!body) return Response::text("", 400);
        const auto mobile = textMember(*body, "mobile_number");
        const auto code = textMember(*body, "sms_verification_code");
        if (!isMainlandNumber(mobile)) return answer(6, "null");
        auto account = store->byMobile(mobile);
        if (isLockedOut(request, account)) return globalCode(tooManyRequests, "too many requests");
        // This runs for numbers without an account too, so a new account is created only after its
        // code was right.
        if (auto refused =
                refusedCode(request, account, checkCode(mobile, "login", code, true), 7, 8, "null"))
            return *refused;
        // The code has been used up by now, so a banned account needs a new one to try again.
        if (account && account->banned) return answer(3, "null");
        // A number without an account gets one: code 1, signed in all the same.
        std::int64_t bizCode = 0;
        if (!account) {
            // The new account starts with an empty email and an empty password.
            auto created = store->create("", mobile, "");
            if (!created) return Response::text("", 500);
            account = std::move(*created);
            bizCode = 1;
        }
        return *signIn(*account, bizCode, true);
    }

    Response checkSmsCode(const Request& request) {
        const auto body = openBody(request);
        if (!body) return Response::text("", 400);
        const auto mobile = textMember(*body, "mobile_number");
        // A number change is recognized by a ticket without a number. When both are present, the
        // ticket is ignored and the account's code is checked.
        if (const auto ticket = textMember(*body, "ticket"); mobile.empty() && !ticket.empty())
            return checkRebindCode(request, *body, ticket);
        return checkAccountCode(request, store->byMobile(mobile), mobile, textMember(*body, "scenario"),
                                textMember(*body, "sms_verification_code"));
    }

    Response checkEmailCode(const Request& request) {
        const auto body = openBody(request);
        if (!body) return Response::text("", 400);
        const auto email = textMember(*body, "email");
        // The scenario is fixed, so a code sent for registration is wrong here.
        return checkAccountCode(request, store->byEmail(email), email, "reset_password",
                                textMember(*body, "email_verification_code"));
    }

    // A code check that leaves the code usable: none without an account (2) or for a banned one (3),
    // then the lockout, then the code (a wrong one counts as a failure).
    Response checkAccountCode(const Request& request, const std::optional<AccountStore::Account>& account,
                              const std::string& target, const std::string& scenario,
                              const std::string& code) {
        if (!account) return answer(2);
        if (account->banned) return answer(3);
        if (isLockedOut(request, account)) return globalCode(tooManyRequests, "too many requests");
        // The false leaves a right code in place for resetPassword, which checks it again and uses
        // it up.
        if (auto refused = refusedCode(request, account, checkCode(target, scenario, code, false), 7, 8))
            return *refused;
        return answer(0);
    }

    // Serves both reset endpoints; byEmail picks the member names and the lookup, and the rest is
    // shared.
    Response resetPassword(const Request& request, bool byEmail) {
        const auto body = openBody(request);
        if (!body) return Response::text("", 400);
        const auto target = textMember(*body, byEmail ? "email" : "mobile_number");
        const auto password = textMember(*body, "password");
        const auto code = textMember(*body, byEmail ? "email_verification_code" : "sms_verification_code");
        const auto account = byEmail ? store->byEmail(target) : store->byMobile(target);
        if (!account) return answer(2);
        if (account->banned) return answer(10);
        if (isLockedOut(request, account)) return globalCode(tooManyRequests, "too many requests");
        // Counts bytes, not characters, and accepts 8 to 50. It stands before the code check, so a
        // password of the wrong length leaves the code usable.
        if (password.size() < 8 || password.size() > 50) return answer(4);
        if (auto refused =
                refusedCode(request, account, checkCode(target, "reset_password", code, true), 7, 8))
            return *refused;
        if (!store->setPassword(account->id, password)) return Response::text("", 500);
        // A new password ends the sessions signed in with the old one.
        store->closeAllSessions(account->id);
        // Failures with the old password no longer count, so the owner can sign in with the new
        // one at once.
        failuresPerAccount.reset(account->id);
        return answer(0);
    }

    Response registerByEmail(const Request& request) {
        const auto body = openBody(request);
        if (!body) return Response::text("", 400);
        // The email, password and code sit inside "payload", while device_id and region are read
        // from the outer object.
        const auto* payloadValue = body->if_contains("payload");
        if (!payloadValue || !payloadValue->is_object()) return Response::text("", 400);
        const auto& payload = payloadValue->as_object();
        const auto email = textMember(payload, "email");
        const auto password = textMember(payload, "password");
        const auto code = textMember(payload, "email_verification_code");
        if (textMember(*body, "device_id").empty()) return answer(11, "null");
        if (textMember(*body, "region") == "CN") return answer(6, "null");
        if (!isEmailAddress(email)) return answer(9, "null");
        // There is no account yet, so lockout and failures go by address alone.
        if (isLockedOut(request, std::nullopt)) return globalCode(tooManyRequests, "too many requests");
        // Tested before the code, so an address already in use is refused without using the code
        // up.
        if (store->byEmail(email)) return answer(1, "null");
        if (password.size() < 8 || password.size() > 50) return answer(4, "null");
        if (auto refused =
                refusedCode(request, std::nullopt, checkCode(email, "register", code, true), 7, 8, "null"))
            return *refused;
        auto created = store->create(email, "", password);
        // Taken between the check and now.
        if (!created) return answer(1, "null");
        // Registration answers in the SMS shape, with the inner "code" and "msg", though it goes
        // by email.
        return *signIn(*created, 0, true);
    }

    // Year and month in UTC, as system_clock days are counted from the Unix epoch; the option puts
    // a fixed date in their place.
    std::pair<int, int> today() const {
        if (options.today) return options.today();
        const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
        const std::chrono::year_month_day date{days};
        return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month()))};
    }

    Response setBirthday(const Request& request) {
        const auto account = store->accountForToken(bearer(request));
        if (!account) return globalCode(invalidToken, "invalid token");
        boost::system::error_code error;
        // This body is plain JSON, so it does not go through openBody.
        const auto value = boost::json::parse(request.body, error);
        if (error || !value.is_object()) return Response::text("", 400);
        const auto& object = value.as_object();
        const auto* year = object.if_contains("year");
        const auto* month = object.if_contains("month");
        // A number written with a fraction, such as 2000.0, parses as a double and is refused.
        if (!year || !month || !year->is_int64() || !month->is_int64()) return answer(3);
        const auto [nowYear, nowMonth] = today();
        // Months counted from year 0, so dates compare as single numbers: March 2010 is 2010 * 12
        // + 2 = 24122.
        const std::int64_t chosen = year->as_int64() * 12 + (month->as_int64() - 1);
        const std::int64_t now = std::int64_t{nowYear} * 12 + (nowMonth - 1);
        if (month->as_int64() < 1 || month->as_int64() > 12 || year->as_int64() < 1900 || chosen > now)
            return answer(3);
        // With a minimum age of 14 in March 2024 (24290), March 2010 is 168 months back and
        // passes, while April 2010 is 167 and gets business code 1. Days play no part.
        if (now - chosen < std::int64_t{options.minimumAge} * 12) return answer(1);
        // Just the cleared flag goes to the store; the year and month are not passed on.
        if (!store->setNeedBirthday(account->id, false)) return Response::text("", 500);
        return answer(0);
    }

    Response current(const Request& request) {
        const auto token = bearer(request);
        const auto account = store->accountForToken(token);
        if (!account) return globalCode(invalidToken, "invalid token");
        // The user record is itself the biz_data here, without the "user" wrapper of the sign-in
        // answers.
        return answer(0, userJson(*account, token));
    }

    Response logout(const Request& request) {
        const auto token = bearer(request);
        if (!store->accountForToken(token)) return globalCode(invalidToken, "invalid token");
        // Ends this one session; others of the account go on.
        store->closeSession(token);
        return answer(0);
    }

    // The account's one stored setting: whether its conversations may train the models.
    Response userSettings(const Request& request) {
        const auto account = store->accountForToken(bearer(request));
        if (!account) return globalCode(invalidToken, "invalid token");
        return answer(0, std::string(R"({"training_allowed":)") +
                             (store->trainingAllowed(account->id) ? "true" : "false") + "}");
    }

    // A Boolean "training_allowed" is kept; anything else changes nothing. A banned account may
    // change nothing (business code 2).
    Response updateSettings(const Request& request) {
        const auto account = store->accountForToken(bearer(request));
        if (!account) return globalCode(invalidToken, "invalid token");
        boost::system::error_code error;
        const auto body = boost::json::parse(request.body, error);
        // A failed parse gives no object, and the null pointer carries on, so one test below
        // covers bad JSON, a non-object, a missing member and a wrong type.
        const auto* object = !error ? body.if_object() : nullptr;
        const auto* allowed = object ? object->if_contains("training_allowed") : nullptr;
        if (!allowed || !allowed->is_bool()) return answer(1, "null");
        if (account->banned) return answer(2, "null");
        if (!store->setTrainingAllowed(account->id, allowed->as_bool())) return answer(1, "null");
        return answer(0);
    }

    // Deletes the account with its sessions and settings; a banned account cannot (code 3).
    Response unregister(const Request& request) {
        const auto account = store->accountForToken(bearer(request));
        if (!account) return globalCode(invalidToken, "invalid token");
        if (account->banned) return answer(3, "null");
        if (!store->remove(account->id)) return answer(1, "null");
        return answer(0);
    }

    // A banned account's sessions stay until the ban is reviewed (business code 2).
    Response logoutAll(const Request& request) {
        const auto account = store->accountForToken(bearer(request));
        if (!account) return globalCode(invalidToken, "invalid token");
        if (account->banned) return answer(2, "null");
        // This includes the session whose token made the request.
        store->closeAllSessions(account->id);
        return answer(0);
    }
};

std::expected<std::unique_ptr<SignInService>, std::string> SignInService::make(Server& server,
                                                                               BodyDecryptor decryptor,
                                                                               Options options) {
    // Reads options before they are moved into State below, so the store must be opened first.
    auto store = AccountStore::open(options.databasePath, options.cost);
    if (!store) return std::unexpected("account store: " + store.error());
    auto state = std::make_shared<State>(std::move(decryptor), std::move(options), std::move(*store));
    // The routes stay on the server after the service is gone, so they hold a weak pointer that
    // does not keep State and its store alive.
    const std::weak_ptr<State> weak = state;
    const auto add = [&server, weak](const char* method, const char* path,
                                     Response (State::*handler)(const Request&)) {
        // The handler captures weak and the method but not server, which is needed only during
        // this call. Locking keeps State alive until the answer is made; once the service has
        // gone, the route answers 503.
        server.route(method, path, [weak, handler](const Request& request) {
            const auto state = weak.lock();
            if (!state) return Response::text("", 503);
            return ((*state).*handler)(request);
        });
    };
    add("POST", "/api/v0/users/create_sms_verification_code", &State::createSmsCode);
    add("POST", "/api/v0/users/create_email_verification_code", &State::createEmailCode);
    add("POST", "/api/v0/users/login", &State::loginByPassword);
    add("POST", "/api/v0/users/login_by_mobile_sms", &State::loginBySms);
    add("POST", "/api/v0/users/check_sms_code", &State::checkSmsCode);
    add("POST", "/api/v0/users/check_email_code", &State::checkEmailCode);
    // The two reset routes are written out because resetPassword takes a flag and so does not fit
    // the method type add expects.
    server.route("POST", "/api/v0/users/mobile_reset_password", [weak](const Request& request) {
        const auto state = weak.lock();
        return state ? state->resetPassword(request, false) : Response::text("", 503);
    });
    server.route("POST", "/api/v0/users/email_reset_password", [weak](const Request& request) {
        const auto state = weak.lock();
        return state ? state->resetPassword(request, true) : Response::text("", 503);
    });
    add("POST", "/api/v0/users/register", &State::registerByEmail);
    add("POST", "/api/v0/users/set_birthday", &State::setBirthday);
    add("GET", "/api/v0/users/current", &State::current);
    add("POST", "/api/v0/users/logout", &State::logout);
    add("POST", "/api/v0/users/logout_all_sessions", &State::logoutAll);
    add("GET", "/api/v0/users/settings", &State::userSettings);
    add("POST", "/api/v0/users/update_settings", &State::updateSettings);
    add("POST", "/api/v0/users/unregister", &State::unregister);
    add("POST", "/api/v0/users/rebind_mobile/start", &State::rebindStart);
    add("POST", "/api/v0/users/rebind_mobile/finish", &State::rebindFinish);
    return std::make_unique<SignInService>(std::move(state));
}

SignInService::~SignInService() = default;

AccountStore& SignInService::store() {
    return *state_->store;
}

// Opens a session on each call and returns its user record as JSON, like signIn without the
// envelope. It does not look at the ban, so that is up to the caller.
std::optional<std::string> SignInService::openSessionRecord(const AccountStore::Account& account) {
    const auto token = state_->store->openSession(account.id);
    if (!token) return std::nullopt;
    return state_->userJson(account, *token);
}

// Uses up a right code and turns State's result into the public type. A wrong code counts against
// the code itself but not against an account or address, since no request is involved.
SignInService::CodeCheck SignInService::useCode(const std::string& target, const std::string& scenario,
                                                const std::string& code) {
    switch (state_->checkCode(target, scenario, code, true)) {
        case State::CodeCheck::ok:
            return CodeCheck::ok;
        case State::CodeCheck::expired:
            return CodeCheck::expired;
        case State::CodeCheck::wrong:
            break;
    }
    return CodeCheck::wrong;
}

void SignInService::setIdProfilesSource(
    std::function<std::optional<std::string>(const std::string&)> source) {
    state_->idProfiles = std::move(source);
}

// Shows the stored code whatever its age, as a lapsed one stays until checkCode meets it. There is
// none once the code was used or erased for too many wrong tries.
std::optional<std::string> SignInService::lastCode(std::string_view target) const {
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->codes.find(target);
    if (it == state_->codes.end()) return std::nullopt;
    return it->second.code;
}

}  // namespace LocalService
