/*
 * Serves WeChat sign-in, linking and unlinking, and the carrier's one-tap sign-in by phone number.
 * The handlers share one State under its mutex and hand short-lived values to one another:
 * authorize issues a code that login or bind redeems, login gives an unlinked identity a signature
 * that mobile verification turns into a link and a session, and carrierToken issues the token that
 * one-tap login redeems. Accounts, sessions and SMS codes belong to the SignInService, while the
 * links are kept in memory here. Business refusals travel as codes inside an envelope; an unusable
 * body mostly gets a plain 400.
 */
#include "tools/local-service/WeChatCarrierService.hpp"

#include "tools/local-service/ExpiringEntries.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <openssl/rand.h>
#include <openssl/sha.h>
#include <boost/json.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

namespace LocalService {

namespace {

constexpr std::int64_t invalidToken = 40003;

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // The loop variable is unsigned so that the shift cannot give a negative index; byte 0xa7
    // becomes "a7", so 16 bytes make 32 characters.
    for (const unsigned char byte : raw) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The digits are lower case, and signedByApp compares the text exactly, so a client has to send
// its hash in lower case too.
std::string sha256Hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// None for text that is no JSON and also for JSON that is no object, such as "[]", so callers can
// look up members without another check.
std::optional<boost::json::object> jsonBody(const Request& request) {
    boost::system::error_code error;
    auto value = boost::json::parse(request.body, error);
    if (error || !value.is_object()) return std::nullopt;
    return std::move(value.as_object());
}

// A missing member and one that is not a string both read as empty, so the number 5 under "code"
// counts as no code at all.
std::string member(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

// The scheme is matched exactly: "Bearer abc" gives "abc", while "bearer abc" or a bare "abc"
// gives an empty token.
std::string bearerOf(const Request& request) {
    const auto header = request.header("authorization");
    constexpr std::string_view prefix = "Bearer ";
    return header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
}

// The global code stays 0 here and the outcome is in the business code; bizData is JSON text
// already, not a string to be quoted.
Response answer(std::int64_t bizCode, const std::string& bizData = "null") {
    return envelopeResponse(envelope(0, bizCode, bizData));
}

// Keeps the first three and last four characters: "12345678901" becomes "123****8901". Under seven
// characters those two parts would overlap, so the text is returned as it is.
std::string maskedNumber(const std::string& number) {
    if (number.size() < 7) return number;
    return number.substr(0, 3) + "****" + number.substr(number.size() - 4);
}

}  // namespace

// All that the handlers share. The service owns it, and the routes hold it weakly.
struct WeChatCarrierService::State {
    using Identity = std::pair<std::string, std::string>;  // open id, name

    // The lifetimes are read through this->options because the parameter of the same name has been
    // moved from by then. Members are initialised in the order of their declaration, so options
    // must stay declared above the three tables.
    State(SignInService& accounts, Options options)
        : accounts(accounts),
          options(std::move(options)),
          authCodes(this->options.authCodeLifetimeSeconds),
          signatures(this->options.signatureLifetimeSeconds),
          carrierTokens(this->options.carrierTokenLifetimeSeconds) {}

    // Only a reference: the SignInService has to outlive this state and the service's destructor,
    // which still calls it.
    SignInService& accounts;
    Options options;
    // Guards the settings that the setters change, the three tables and the links. It is not
    // recursive, so the helpers below that read links expect the caller to hold it and do not lock
    // it themselves.
    mutable std::mutex mutex;
    Authorization nextAuthorization = Authorization::approve;
    std::string openId = "wx-user-1";
    std::string wechatName = "Local Tester";
    Prefetch prefetch = Prefetch::answer;
    // Shared and atomic, so that a held response can poll it without the mutex and even after this
    // state is gone.
    std::shared_ptr<std::atomic<bool>> prefetchReleased = std::make_shared<std::atomic<bool>>(false);
    // Code to identity: filled by authorize, redeemed by wechatLogin or bind.
    ExpiringEntries<Identity> authCodes;
    // Signature to the identity that waits for a phone number: filled by wechatLogin, redeemed by
    // wechatMobileVerification.
    ExpiringEntries<Identity> signatures;
    // token -> the number, and the operator token and carrier handed out with it
    ExpiringEntries<std::pair<std::string, std::string>> carrierTokens;
    std::map<std::string, Identity> links;       // account -> identity

    // Seconds from an arbitrary start, fit only for measuring lifetimes; each put, take and find
    // must use this same clock.
    double now() const {
        if (options.clock) return options.clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // The map is keyed by account, so finding the owner of an open id takes a walk through all
    // links. Call it with the mutex held.
    std::optional<std::string> accountOf(const std::string& openId) const {
        for (const auto& [account, link] : links) {
            if (link.first == openId) return account;
        }
        return std::nullopt;
    }

    // Reads links at the moment of the call, so a handler that changes a link must do so first for
    // the record to show it. Without a link "id_profiles" is an empty array. Call it with the
    // mutex held.
    std::string userJson(const AccountStore::Account& account, const std::string& token) const {
        boost::json::array profiles;
        if (const auto link = links.find(account.id); link != links.end())
            profiles.push_back(
                {{"provider", "WECHAT"}, {"id", link->second.first}, {"name", link->second.second}});
        boost::json::object user{{"id", account.id},
                                 {"token", token},
                                 {"email", account.email},
                                 {"mobile_number", account.mobile},
                                 {"area_code", account.mobile.empty() ? "" : "+86"},
                                 {"status", 0},
                                 {"id_profiles", profiles},
                                 {"chat", boost::json::object{{"is_muted", 0}}},
                                 {"has_legacy_chat_history", false}};
        // The key is left out altogether when the account has no value for it, rather than sent as
        // null.
        if (account.needBirthday) user["need_birthday"] = *account.needBirthday;
        return boost::json::serialize(user);
    }
    // Opens a session and puts its token into the record; none when the store opens no session,
    // which the handlers answer with a 500.
    std::optional<std::string> newSessionUser(const AccountStore::Account& account) {
        const auto token = accounts.store().openSession(account.id);
        if (!token) return std::nullopt;
        return userJson(account, *token);
    }

    Response authorize(const Request& request) {
        const auto body = jsonBody(request);
        if (!body) return Response::text("", 400);
        const auto appId = member(*body, "appid");
        const auto state = member(*body, "state");
        if (appId.empty()) return Response::text("", 400);
        const std::lock_guard lock(mutex);
        std::string redirect = appId + "://oauth?state=" + state;
        if (nextAuthorization == Authorization::approve) {
            const auto code = randomHex(16);
            // Stores the identity as it is now, so a later setWechatIdentity does not change whom
            // this code stands for.
            authCodes.put(code, {openId, wechatName}, now());
            redirect += "&code=" + code;
        } else {
            redirect += "&errCode=-2";
        }
        return Response::json(boost::json::serialize(boost::json::object{{"redirect", redirect}}));
    }

    Response wechatLogin(const Request& request) {
        const auto body = jsonBody(request);
        if (!body) return Response::text("", 400);
        const std::lock_guard lock(mutex);
        // The code is looked at before the device id, so an unknown code gives 2 even when the
        // device id is missing as well; 11 means that the code was good.
        const auto identity = authCodes.take(member(*body, "code"), now());
        if (!identity) return answer(2);
        if (member(*body, "device_id").empty()) return answer(11);
        if (const auto accountId = accountOf(identity->first)) {
            const auto account = accounts.store().byId(*accountId);
            // A link can point to an account that the store no longer finds; that is answered like
            // an unknown code.
            if (!account) return answer(2);
            if (account->banned) return answer(4);
            const auto user = newSessionUser(*account);
            if (!user) return Response::text("", 500);
            return answer(0, R"({"user":)" + *user + R"(,"is_new":0})");
        }
        // Nobody is linked to this identity yet. No account or session is made; the signature
        // keeps the identity until a phone number has been verified.
        const auto signature = randomHex(16);
        signatures.put(signature, *identity, now());
        return answer(0, R"({"signature":")" + signature + R"(","is_new":1})");
    }

    Response wechatMobileVerification(const Request& request) {
        const auto body = jsonBody(request);
        if (!body) return Response::text("", 400);
        const auto mobile = member(*body, "mobile_phone_number");
        const std::lock_guard lock(mutex);
        const auto signature = member(*body, "signature");
        // Found, not taken: after a wrong or expired SMS code the same signature can be tried
        // again. The identity is read through this pointer, so the entry may be erased only after
        // the link has been stored.
        const auto* pending = signatures.find(signature, now());
        if (!pending) return answer(2);
        // Checked after the signature because a right SMS code is used up by the check; a request
        // with an unknown signature leaves it unspent.
        switch (accounts.useCode(mobile, "wechat_bind", member(*body, "sms_verification_code"))) {
            case SignInService::CodeCheck::wrong:
                return answer(4);
            case SignInService::CodeCheck::expired:
                return answer(5);
            case SignInService::CodeCheck::ok:
                break;
        }
        auto account = accounts.store().byMobile(mobile);
        // 1001 tells of an account that already had this number, 1000 of one created just now.
        std::int64_t code = 1001;
        // The link is tested before the ban, so an account that is both linked and banned gets 8,
        // not 6.
        if (account && links.contains(account->id)) return answer(8);
        if (account && account->banned) return answer(6);
        if (!account) {
            auto created = accounts.store().create("", mobile, "");
            if (!created) return Response::text("", 500);
            account = std::move(*created);
            code = 1000;
        }
        // Linked before the user record is built, so that the record already lists the WeChat
        // profile.
        links[account->id] = *pending;
        signatures.erase(signature);
        const auto user = newSessionUser(*account);
        if (!user) return Response::text("", 500);
        return answer(code,
                      R"({"user":)" + *user + R"(,"status":"ok","biz_code":)" + std::to_string(code) + "}");
    }

    Response bind(const Request& request) {
        const auto token = bearerOf(request);
        const auto account = accounts.store().accountForToken(token);
        if (!account) return envelopeResponse(envelope(invalidToken, std::nullopt, "{}", "invalid token"));
        const auto body = jsonBody(request);
        if (!body) return Response::text("", 400);
        const std::lock_guard lock(mutex);
        // Tested before the code is taken, so a banned account's request does not touch it.
        if (account->banned) return answer(3);
        const auto identity = authCodes.take(member(*body, "code"), now());
        if (!identity) return answer(1);
        // Runs only when called, so it shows the links of that moment: the old link with answer 5,
        // the new one with answer 0.
        const auto user = [&] { return R"({"user":)" + userJson(*account, token) + "}"; };
        // The account's own link is tested first: if it has one and the identity also belongs to
        // another account, the answer is 5, not 4.
        if (links.contains(account->id)) return answer(5, user());
        if (accountOf(identity->first)) return answer(4);
        links[account->id] = *identity;
        return answer(0, user());
    }

    Response unbind(const Request& request) {
        const auto token = bearerOf(request);
        const auto account = accounts.store().accountForToken(token);
        if (!account) return envelopeResponse(envelope(invalidToken, std::nullopt, "{}", "invalid token"));
        const std::lock_guard lock(mutex);
        if (account->banned) return answer(2);
        // Called after the erase, it gives a record with empty "id_profiles"; the session's token
        // stays the same.
        const auto user = [&] { return R"({"user":)" + userJson(*account, token) + "}"; };
        if (!links.contains(account->id)) return answer(3, user());
        links.erase(account->id);
        return answer(0, user());
    }

    // The signature is the hash of key, nonce and secret joined in this order: for "k", "7" and
    // "s" it is the SHA-256 of "k7s". It needs no lock because options does not change after
    // construction.
    bool signedByApp(const boost::json::object& body) const {
        return member(body, "app_key") == options.carrierAppKey &&
               member(body, "sign") ==
                   sha256Hex(options.carrierAppKey + member(body, "nonce") + options.carrierAppSecret);
    }
    // Gives members without the outer braces, so prefetch can wrap them as they are and
    // carrierToken can put its own in front. Any channel but "CUCC" gets the China Mobile terms.
    std::string carrierFields() const {
        const bool unicom = options.simChannel == "CUCC";
        const boost::json::object element{
            {"privacyName", unicom ? "联通统一认证服务条款" : "中国移动认证服务条款"},
            {"privacyUrl", "https://carrier.example.com/terms/" + options.simChannel},
            {"slogan", "由运营商提供认证服务"}};
        return R"("securityPhone":")" + maskedNumber(options.simNumber) + R"(","channel":")" +
               options.simChannel + R"(","uiElement":)" + boost::json::serialize(element);
    }

    Response carrierPrefetch(const Request& request) {
        const auto body = jsonBody(request);
        if (!body || !signedByApp(*body))
            return Response::json(R"({"error_code":103000,"message":"bad signature"})");
        const std::lock_guard lock(mutex);
        if (prefetch == Prefetch::refuse)
            return Response::json(R"({"error_code":)" + std::to_string(refusalCode) +
                                  R"(,"message":"no SIM"})");
        auto response = Response::json("{" + carrierFields() + "}");
        if (prefetch == Prefetch::hang) {
            // Captures the flag alone and not this, so the wait neither needs the mutex nor
            // depends on the state still being there.
            const auto released = prefetchReleased;
            response.holdUntil = [released] { return released->load(); };
        }
        return response;
    }

    Response carrierToken(const Request& request) {
        const auto body = jsonBody(request);
        if (!body || !signedByApp(*body))
            return Response::json(R"({"error_code":103000,"message":"bad signature"})");
        const std::lock_guard lock(mutex);
        const auto token = randomHex(16);
        const auto opToken = randomHex(8);
        // The number and the operator token are kept together under the token, because the sign-in
        // must bring back both tokens. The prefetch setting plays no part here.
        carrierTokens.put(token, {options.simNumber, opToken}, now());
        return Response::json(R"({"token":")" + token + R"(","opToken":")" + opToken + R"(",)" +
                              carrierFields() + "}");
    }

    Response oneTapLogin(const Request& request) {
        const auto body = jsonBody(request);
        const auto* verify = body ? body->if_contains("fly_verify") : nullptr;
        if (!verify || !verify->is_object()) return Response::text("", 400);
        std::string number;
        {
            // The lock ends with this block: it is taken again further down, and locking a
            // std::mutex twice on one thread would hang it.
            const std::lock_guard lock(mutex);
            const auto& fields = verify->as_object();
            const auto found = carrierTokens.take(member(fields, "token"), now());
            // The carrier checks the pair it issued, and for the carrier that issued it.
            if (!found || member(fields, "op_token") != found->second ||
                member(fields, "operator") != options.simChannel)
                return answer(8);
            number = found->first;
        }
        auto account = accounts.store().byMobile(number);
        // 0 tells of an existing account, 1 of one created for this number.
        std::int64_t code = 0;
        if (account && account->banned) return answer(3);
        if (!account) {
            auto created = accounts.store().create("", number, "");
            if (!created) return Response::text("", 500);
            account = std::move(*created);
            code = 1;
        }
        // Held again because the user record reads links.
        const std::lock_guard lock(mutex);
        const auto user = newSessionUser(*account);
        if (!user) return Response::text("", 500);
        // The inner "code" is a fixed 0 in the business data; whether the account is new is told
        // by the business code around it.
        return answer(code, R"({"code":0,"msg":"","user":)" + *user + "}");
    }
};

WeChatCarrierService::WeChatCarrierService(Server& server, SignInService& accounts)
    : WeChatCarrierService(server, accounts, Options{}) {}

WeChatCarrierService::WeChatCarrierService(Server& server, SignInService& accounts, Options options)
    : state_(std::make_shared<State>(accounts, std::move(options))) {
    // The server keeps the handlers, so they hold the state weakly: once the service is gone they
    // answer 503, and a request already running keeps the state alive until it returns.
    const std::weak_ptr<State> weak = state_;
    const auto add = [&server, weak](const char* path, Response (State::*handler)(const Request&)) {
        server.route("POST", path, [weak, handler](const Request& request) {
            const auto state = weak.lock();
            return state ? ((*state).*handler)(request) : Response::text("", 503);
        });
    };
    // Lets the other sign-in routes show the WeChat link in their user records. It locks the
    // state's mutex, so a handler that holds the mutex must not call anything that asks this
    // source on the same thread; newSessionUser builds its record here instead.
    accounts.setIdProfilesSource([weak](const std::string& accountId) -> std::optional<std::string> {
        const auto state = weak.lock();
        if (!state) return std::nullopt;
        const std::lock_guard lock(state->mutex);
        const auto link = state->links.find(accountId);
        if (link == state->links.end()) return std::nullopt;
        return boost::json::serialize(boost::json::array{
            {{"provider", "WECHAT"}, {"id", link->second.first}, {"name", link->second.second}}});
    });
    add("/wechat/connect/authorize", &State::authorize);
    add("/api/v0/users/oauth/wechat/login", &State::wechatLogin);
    add("/api/v0/users/oauth/wechat/mobile_verification", &State::wechatMobileVerification);
    add("/api/v0/users/oauth/wechat/bind", &State::bind);
    add("/api/v0/users/oauth/wechat/unbind", &State::unbind);
    add("/carrier/prefetch", &State::carrierPrefetch);
    add("/carrier/token", &State::carrierToken);
    add("/api/v0/users/one_tap_login", &State::oneTapLogin);
}

// The source is removed first, so the SignInService stops asking this service; then prefetches
// still held are let go, as nobody could release them afterwards.
WeChatCarrierService::~WeChatCarrierService() {
    state_->accounts.setIdProfilesSource(nullptr);
    state_->prefetchReleased->store(true);
}

// Despite being set for the next request, the choice holds for all later ones until it is set
// again.
void WeChatCarrierService::setNextAuthorization(Authorization answer) {
    const std::lock_guard lock(state_->mutex);
    state_->nextAuthorization = answer;
}

void WeChatCarrierService::setWechatIdentity(std::string openId, std::string name) {
    const std::lock_guard lock(state_->mutex);
    state_->openId = std::move(openId);
    state_->wechatName = std::move(name);
}

void WeChatCarrierService::setPrefetch(Prefetch behaviour) {
    const std::lock_guard lock(state_->mutex);
    state_->prefetch = behaviour;
}

// Needs no lock, the flag being atomic. It is not set back, so from then on a hanging prefetch is
// let through at once.
void WeChatCarrierService::releasePrefetch() {
    state_->prefetchReleased->store(true);
}

// None when no account is linked to the open id; the lookup holds the mutex because the handlers
// change the links.
std::optional<std::string> WeChatCarrierService::linkedAccount(const std::string& openId) const {
    const std::lock_guard lock(state_->mutex);
    return state_->accountOf(openId);
}

}  // namespace LocalService
