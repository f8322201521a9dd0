#include "tools/local-service/ProviderSignInService.hpp"

#include "tools/local-service/ExpiringEntries.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <openssl/rand.h>
#include <boost/json.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <regex>

namespace LocalService {

namespace {

std::string textMember(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || !value->is_string()) return {};
    return std::string(value->as_string());
}

std::optional<boost::json::object> jsonBody(const Request& request) {
    boost::system::error_code error;
    auto value = boost::json::parse(request.body, error);
    if (error || !value.is_object()) return std::nullopt;
    return std::move(value.as_object());
}

Response answer(std::int64_t bizCode, const std::string& bizData = "null") {
    return envelopeResponse(envelope(0, bizCode, bizData));
}

std::string randomText() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const auto b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct ProviderSignInService::State {
    struct Pending {
        std::string sub;
        std::string email;
    };

    State(SignInService& accounts, const IdentityProvider& apple, const IdentityProvider& google, Options options)
        : accounts(accounts),
          apple(apple),
          google(google),
          options(std::move(options)),
          signatures(this->options.signatureLifetimeSeconds) {}

    SignInService& accounts;
    const IdentityProvider& apple;
    const IdentityProvider& google;
    Options options;
    mutable std::mutex mutex;
    // provider and identity -> account id
    std::map<std::pair<std::string, std::string>, std::string> links;
    ExpiringEntries<Pending> signatures;

    double now() const { return options.clock ? options.clock() : steadySeconds(); }

    std::optional<std::string> linked(const std::string& provider, const std::string& sub) const {
        const std::lock_guard lock(mutex);
        const auto it = links.find({provider, sub});
        if (it == links.end()) return std::nullopt;
        return it->second;
    }
    void link(const std::string& provider, const std::string& sub, const std::string& accountId) {
        const std::lock_guard lock(mutex);
        links[{provider, sub}] = accountId;
    }
    bool accountHasLink(const std::string& provider, const std::string& accountId) const {
        const std::lock_guard lock(mutex);
        for (const auto& [key, id] : links)
            if (key.first == provider && id == accountId) return true;
        return false;
    }

    Response appleLogin(const Request& request) {
        const auto body = jsonBody(request);
        if (!body) return Response::text("", 400);
        const auto identity = apple.verify(textMember(*body, "id_token"));
        if (!identity) return answer(2);
        if (textMember(*body, "device_id").empty()) return answer(11);
        if (const auto accountId = linked("apple", identity->sub)) {
            const auto account = accounts.store().byId(*accountId);
            if (!account) return answer(40004);
            if (account->banned) return answer(3);
            const auto user = accounts.openSessionRecord(*account);
            if (!user) return Response::text("", 500);
            return answer(0, R"({"user":)" + *user + "}");
        }
        const auto signature = randomText();
        {
            const std::lock_guard lock(mutex);
            signatures.put(signature, Pending{identity->sub, identity->email}, now());
        }
        return answer(1, boost::json::serialize(boost::json::object{{"signature", signature}}));
    }

    // Failures carry no decodable biz_data, so the envelope's code is the outcome.
    Response appleMobileVerification(const Request& request) {
        static const std::regex mainland("1[0-9]{10}");
        const auto body = jsonBody(request);
        if (!body) return Response::text("", 400);
        std::optional<Pending> pending;
        const auto signature = textMember(*body, "signature");
        {
            const std::lock_guard lock(mutex);
            if (const auto* found = signatures.find(signature, now())) pending = *found;
        }
        if (!pending) return answer(2);
        const auto mobile = textMember(*body, "mobile_phone_number");
        if (!std::regex_match(mobile, mainland)) return answer(10);
        switch (accounts.useCode(mobile, "apple_bind", textMember(*body, "sms_verification_code"))) {
            case SignInService::CodeCheck::expired:
                return answer(5);
            case SignInService::CodeCheck::wrong:
                return answer(4);
            case SignInService::CodeCheck::ok:
                break;
        }
        auto account = accounts.store().byMobile(mobile);
        std::int64_t outcome = 1001;
        if (account) {
            if (account->banned) return answer(6);
            if (accountHasLink("apple", account->id)) return answer(8);
        } else {
            auto created = accounts.store().create("", mobile, "");
            if (!created) return Response::text("", 500);
            account = std::move(*created);
            outcome = 1000;
        }
        link("apple", pending->sub, account->id);
        {
            const std::lock_guard lock(mutex);
            signatures.erase(signature);
        }
        const auto user = accounts.openSessionRecord(*account);
        if (!user) return Response::text("", 500);
        return answer(
            0, R"({"user":)" + *user + R"(,"status":"bound","biz_code":)" + std::to_string(outcome) + "}");
    }

    Response googleLogin(const Request& request) {
        const auto body = jsonBody(request);
        if (!body) return Response::text("", 400);
        const auto identity = google.verify(textMember(*body, "id_token"));
        if (!identity) return answer(1);
        if (textMember(*body, "device_id").empty()) return answer(11);
        std::string rid;
        std::string region;
        if (const auto* shumei = body->if_contains("shumei_verification"); shumei && shumei->is_object()) {
            rid = textMember(shumei->as_object(), "rid");
            region = textMember(shumei->as_object(), "region");
        }
        const auto token = textMember(*body, "hcaptcha_token");
        if ((!token.empty() || !rid.empty()) &&
            (!options.captchaPassed || !options.captchaPassed(token, rid)))
            return answer(2);
        if (region == "CN") return answer(12);
        std::optional<AccountStore::Account> account;
        int isNew = 0;
        if (const auto accountId = linked("google", identity->sub))
            account = accounts.store().byId(*accountId);
        if (!account) account = accounts.store().byEmail(identity->email);
        if (!account) {
            auto created = accounts.store().create(identity->email, "", "");
            if (!created) return Response::text("", 500);
            account = std::move(*created);
            isNew = 1;
        }
        if (account->banned) return answer(3);
        link("google", identity->sub, account->id);
        const auto user = accounts.openSessionRecord(*account);
        if (!user) return Response::text("", 500);
        return answer(0, R"({"user":)" + *user + R"(,"is_new":)" + std::to_string(isNew) + "}");
    }
};

std::unique_ptr<ProviderSignInService> ProviderSignInService::make(Server& server, SignInService& accounts,
                                                                   const IdentityProvider& apple,
                                                                   const IdentityProvider& google,
                                                                   Options options) {
    auto state = std::make_shared<State>(accounts, apple, google, std::move(options));
    const std::weak_ptr<State> weak = state;
    const auto add = [&server, weak](const char* path, Response (State::*handler)(const Request&)) {
        server.route("POST", path, [weak, handler](const Request& request) {
            const auto self = weak.lock();
            if (!self) return Response::text("", 503);
            return ((*self).*handler)(request);
        });
    };
    add("/api/v0/users/oauth/apple/login", &State::appleLogin);
    add("/api/v0/users/oauth/apple/mobile_verification", &State::appleMobileVerification);
    add("/api/v0/users/oauth/google/login", &State::googleLogin);
    return std::make_unique<ProviderSignInService>(std::move(state));
}

ProviderSignInService::~ProviderSignInService() = default;

std::optional<std::string> ProviderSignInService::linkedAccount(const std::string& provider,
                                                                const std::string& sub) const {
    return state_->linked(provider, sub);
}

}  // namespace LocalService
