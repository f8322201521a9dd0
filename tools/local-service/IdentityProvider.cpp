#include "tools/local-service/IdentityProvider.hpp"

#include "tools/local-service/Base64.hpp"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <boost/json.hpp>

#include <chrono>
#include <cmath>

namespace LocalService {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string base64Url(std::string_view bytes) {
    auto text = base64Encode(bytes);
    for (auto& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::optional<std::string> fromBase64Url(std::string_view text) {
    std::string standard(text);
    for (auto& c : standard) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
        else if (c == '+' || c == '/' || c == '=')
            return std::nullopt;
    }
    while (standard.size() % 4 != 0) standard.push_back('=');
    return base64Decode(standard);
}

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

}  // namespace

struct IdentityProvider::State {
    Options options;
    std::unique_ptr<EVP_PKEY, KeyFree> key;

    double now() const { return options.clock ? options.clock() : systemSeconds(); }

    std::string sign(std::string_view input) const {
        std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
        std::size_t length = 0;
        if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
            EVP_DigestSign(context.get(), nullptr, &length,
                           reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1)
            return {};
        std::string signature(length, '\0');
        if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1)
            return {};
        signature.resize(length);
        return signature;
    }

    bool signatureHolds(std::string_view input, std::string_view signature) const {
        std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
        return context &&
               EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
               EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                signature.size(), reinterpret_cast<const unsigned char*>(input.data()),
                                input.size()) == 1;
    }

    const Identity* identityFor(std::string_view sub) const {
        for (const auto& identity : options.identities)
            if (identity.sub == sub) return &identity;
        return nullptr;
    }
};

std::expected<std::unique_ptr<IdentityProvider>, std::string> IdentityProvider::make(Server& server,
                                                                                     Options options) {
    auto state = std::make_shared<State>();
    state->options = std::move(options);
    state->key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(2048)));
    if (!state->key) return std::unexpected("identity provider: no RSA key");
    const std::weak_ptr<State> weak = state;
    const auto prefix = state->options.routePrefix;
    server.route("GET", prefix + "/identities", [weak](const Request&) {
        const auto self = weak.lock();
        if (!self) return Response::text("", 503);
        boost::json::array list;
        for (const auto& identity : self->options.identities)
            list.push_back({{"sub", identity.sub}, {"name", identity.name}, {"email", identity.email}});
        return Response::json(boost::json::serialize(boost::json::object{{"identities", std::move(list)}}));
    });
    server.route("POST", prefix + "/authorize", [weak](const Request& request) {
        const auto self = weak.lock();
        if (!self) return Response::text("", 503);
        boost::system::error_code error;
        const auto body = boost::json::parse(request.body, error);
        if (error || !body.is_object()) return Response::text("", 400);
        const auto* identity = self->identityFor(textOf(body.as_object(), "sub"));
        if (!identity || textOf(body.as_object(), "client_id") != self->options.audience)
            return Response::text("", 403);
        const IdentityProvider provider(self);
        const auto token = provider.issue(*identity, self->options.tokenLifetimeSeconds);
        return Response::json(boost::json::serialize(boost::json::object{{"id_token", token}}));
    });
    return std::make_unique<IdentityProvider>(std::move(state));
}

IdentityProvider::~IdentityProvider() = default;

std::string IdentityProvider::issue(const Identity& identity, double lifetimeSeconds) const {
    const auto now = static_cast<std::int64_t>(std::floor(state_->now()));
    const boost::json::object header{{"alg", "RS256"}, {"typ", "JWT"}, {"kid", "local"}};
    const boost::json::object claims{{"iss", state_->options.issuer},
                                     {"aud", state_->options.audience},
                                     {"sub", identity.sub},
                                     {"email", identity.email},
                                     {"name", identity.name},
                                     {"iat", now},
                                     {"exp", now + static_cast<std::int64_t>(std::floor(lifetimeSeconds))}};
    const auto input =
        base64Url(boost::json::serialize(header)) + "." + base64Url(boost::json::serialize(claims));
    return input + "." + base64Url(state_->sign(input));
}

std::expected<IdentityProvider::Identity, IdentityProvider::Refusal> IdentityProvider::verify(
    std::string_view token) const {
    const auto first = token.find('.');
    const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return std::unexpected(Refusal::malformed);
    const auto headerText = fromBase64Url(token.substr(0, first));
    const auto claimsText = fromBase64Url(token.substr(first + 1, second - first - 1));
    const auto signature = fromBase64Url(token.substr(second + 1));
    if (!headerText || !claimsText || !signature) return std::unexpected(Refusal::malformed);
    boost::system::error_code error;
    const auto header = boost::json::parse(*headerText, error);
    if (error || !header.is_object() || textOf(header.as_object(), "alg") != "RS256")
        return std::unexpected(Refusal::malformed);
    if (!state_->signatureHolds(token.substr(0, second), *signature))
        return std::unexpected(Refusal::badSignature);
    const auto claims = boost::json::parse(*claimsText, error);
    if (error || !claims.is_object()) return std::unexpected(Refusal::malformed);
    const auto& object = claims.as_object();
    if (textOf(object, "iss") != state_->options.issuer) return std::unexpected(Refusal::wrongIssuer);
    if (textOf(object, "aud") != state_->options.audience) return std::unexpected(Refusal::wrongAudience);
    const auto* exp = object.if_contains("exp");
    if (!exp || !exp->is_int64() || static_cast<double>(exp->as_int64()) <= state_->now())
        return std::unexpected(Refusal::expired);
    return Identity{textOf(object, "sub"), textOf(object, "name"), textOf(object, "email")};
}

const std::vector<IdentityProvider::Identity>& IdentityProvider::identities() const {
    return state_->options.identities;
}

}  // namespace LocalService
