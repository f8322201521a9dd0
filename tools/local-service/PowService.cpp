#include "tools/local-service/PowService.hpp"
#include "platform/foundation/HexDigit.hpp"

#include "tools/local-service/Base64.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <boost/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <mutex>
#include <optional>

namespace LocalService {

namespace {

// The service's own hash: SHA3-256 with Keccak-p[1600, 23], rounds 1 to 23.
void keccak23(std::uint64_t a[25]) {
    static constexpr std::uint64_t rc[24] = {
        0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808AULL, 0x8000000080008000ULL,
        0x000000000000808BULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
        0x000000000000008AULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000AULL,
        0x000000008000808BULL, 0x800000000000008BULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
        0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800AULL, 0x800000008000000AULL,
        0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL};
    static constexpr int rot[25] = {0, 1, 62, 28, 27, 36, 44, 6, 55, 20, 3, 10, 43, 25, 39, 41, 45, 15, 21, 8, 18, 2, 61, 56, 14};
    const auto rotl = [](std::uint64_t v, int n) { return n == 0 ? v : (v << n) | (v >> (64 - n)); };
    for (int round = 1; round < 24; ++round) {
        std::uint64_t c[5], b[25];
        for (int x = 0; x < 5; ++x) c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
        for (int x = 0; x < 5; ++x) {
            const std::uint64_t d = c[(x + 4) % 5] ^ rotl(c[(x + 1) % 5], 1);
            for (int y = 0; y < 25; y += 5) a[y + x] ^= d;
        }
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) b[y + 5 * ((2 * x + 3 * y) % 5)] = rotl(a[x + 5 * y], rot[x + 5 * y]);
        for (int y = 0; y < 25; y += 5)
            for (int x = 0; x < 5; ++x) a[y + x] = b[y + x] ^ (~b[y + (x + 1) % 5] & b[y + (x + 2) % 5]);
        a[0] ^= rc[round];
    }
}

std::string sponge23(std::string_view text) {
    std::uint64_t state[25] = {};
    std::size_t offset = 0;
    const auto absorb = [&](const unsigned char* block) {
        for (int i = 0; i < 17; ++i) {
            std::uint64_t lane = 0;
            for (int j = 7; j >= 0; --j) lane = lane << 8 | block[8 * i + j];
            state[i] ^= lane;
        }
        keccak23(state);
    };
    for (; text.size() - offset >= 136; offset += 136) absorb(reinterpret_cast<const unsigned char*>(text.data()) + offset);
    unsigned char last[136] = {};
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(offset), text.end(), last);
    last[text.size() - offset] = 0x06;
    last[135] |= 0x80;
    absorb(last);
    unsigned char out[32];
    for (int i = 0; i < 32; ++i) out[i] = static_cast<unsigned char>(state[i / 8] >> (8 * (i % 8)));
    return Foundation::lowerHex(out, 32);
}

std::optional<boost::json::object> decodeHeader(std::string_view header) {
    const auto json = base64Decode(header);
    if (!json) return std::nullopt;
    boost::system::error_code ec;
    auto value = boost::json::parse(*json, ec);
    if (ec || !value.is_object()) return std::nullopt;
    return value.as_object();
}

std::string envelope(boost::json::value bizData) {
    boost::json::object data{{"biz_code", 0}, {"biz_msg", ""}, {"biz_data", std::move(bizData)}};
    return boost::json::serialize(boost::json::object{{"code", 0}, {"msg", ""}, {"data", std::move(data)}});
}

}  // namespace

struct PowService::State {
    Options options;
    mutable std::mutex mutex;
    std::vector<Issued> issued;
    int guestRequests = 0;
    int dropped = 0;

    bool drop() {
        std::lock_guard lock(mutex);
        if (dropped >= options.drops) return false;
        ++dropped;
        return true;
    }
    static Response unanswered() {
        Response response;
        response.dropConnection = true;
        return response;
    }

    Issued issue(const std::string& targetPath) {
        unsigned char random[8];
        RAND_bytes(random, sizeof random);
        Issued c;
        c.targetPath = targetPath;
        c.salt = Foundation::lowerHex(random, sizeof random);
        c.expireAt = 1767225600;
        c.challenge = digestHex(options.algorithm, c.salt + "_" + std::to_string(c.expireAt) + "_" + std::to_string(options.answer));
        c.signature = "sig-" + c.salt;
        std::lock_guard lock(mutex);
        issued.push_back(c);
        return c;
    }

    boost::json::object challengeJson(const Issued& c) const {
        return {{"algorithm", options.algorithm}, {"challenge", c.challenge},     {"salt", c.salt},
                {"signature", c.signature},       {"difficulty", options.difficulty}, {"expire_at", c.expireAt},
                {"expire_after", options.expireAfterMilliseconds}};
    }

    static std::string targetPathOf(const Request& request) {
        boost::system::error_code ec;
        auto body = boost::json::parse(request.body, ec);
        if (ec || !body.is_object()) return {};
        const auto* path = body.as_object().if_contains("target_path");
        return path && path->is_string() ? std::string(path->as_string()) : std::string();
    }

    const Issued* find(std::string_view salt) const {
        for (const auto& c : issued) {
            if (c.salt == salt) return &c;
        }
        return nullptr;
    }
};

PowService::PowService(Server& server, Options options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
    std::weak_ptr<State> weak = state_;
    server.route("POST", "/api/v0/users/create_guest_challenge", [weak](const Request& request) {
        auto state = weak.lock();
        if (!state) return Response::json("{}", 503);
        if (state->drop()) return State::unanswered();
        {
            std::lock_guard lock(state->mutex);
            if (state->guestRequests < state->options.failures) {
                const int failure = ++state->guestRequests;
                return envelopeResponse("{}", state->options.failureStatus, "pow-failure-" + std::to_string(failure));
            }
            ++state->guestRequests;
        }
        const auto c = state->issue(State::targetPathOf(request));
        return Response::json(envelope(boost::json::object{{"guest_challenge", state->challengeJson(c)}}));
    });
    server.route("POST", "/api/v0/chat/create_pow_challenge", [weak](const Request& request) {
        auto state = weak.lock();
        if (!state) return Response::json("{}", 503);
        if (state->options.accountOfToken && !callerOf(request, state->options.accountOfToken))
            return refusedToken();
        if (state->drop()) return State::unanswered();
        const auto c = state->issue(State::targetPathOf(request));
        return Response::json(envelope(boost::json::object{{"challenge", state->challengeJson(c)}}));
    });
}

PowService::~PowService() = default;

std::vector<PowService::Issued> PowService::issued() const {
    std::lock_guard lock(state_->mutex);
    return state_->issued;
}

bool PowService::acceptsGuestAnswer(std::string_view header) const {
    const auto object = decodeHeader(header);
    if (!object || object->size() != 2) return false;
    const auto* salt = object->if_contains("salt");
    const auto* answer = object->if_contains("answer");
    if (!salt || !salt->is_string() || !answer || !answer->is_int64()) return false;
    std::lock_guard lock(state_->mutex);
    return state_->find(salt->as_string()) && answer->as_int64() == state_->options.answer;
}

bool PowService::acceptsAnswer(std::string_view header) const {
    const auto object = decodeHeader(header);
    if (!object || object->size() != 6) return false;
    const auto text = [&](const char* key) -> std::string {
        const auto* v = object->if_contains(key);
        return v && v->is_string() ? std::string(v->as_string()) : std::string();
    };
    const auto* answer = object->if_contains("answer");
    std::lock_guard lock(state_->mutex);
    const Issued* c = state_->find(text("salt"));
    return c && answer && answer->is_int64() && answer->as_int64() == state_->options.answer &&
           text("algorithm") == state_->options.algorithm && text("challenge") == c->challenge &&
           text("signature") == c->signature && text("target_path") == c->targetPath;
}

std::string PowService::digestHex(std::string_view algorithm, std::string_view text) {
    if (algorithm == "VantorelHashV1") return sponge23(text);
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    return Foundation::lowerHex(digest, 32);
}

}  // namespace LocalService
