#include "tools/local-service/PasswordHash.hpp"
#include "platform/foundation/HexDigit.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <optional>
#include <vector>

namespace LocalService::PasswordHash {

namespace {

constexpr std::size_t saltBytes = 16;
constexpr std::size_t hashBytes = 32;
// Refuses work factors a stored row could use to exhaust the machine.
constexpr std::uint64_t maxMemory = 256ULL * 1024 * 1024;

std::optional<std::vector<unsigned char>> fromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned value = 0;
        const auto* first = text.data() + 2 * i;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        if (error != std::errc() || end != first + 2) return std::nullopt;
        out[i] = static_cast<unsigned char>(value);
    }
    return out;
}

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool derive(std::string_view password, const unsigned char* salt, std::size_t saltLength, const Cost& cost,
            unsigned char* out, std::size_t outLength) {
    return EVP_PBE_scrypt(password.data(), password.size(), salt, saltLength, cost.n, cost.r, cost.p,
                          maxMemory, out, outLength) == 1;
}

}  // namespace

std::string make(std::string_view password, Cost cost) {
    unsigned char salt[saltBytes];
    unsigned char hash[hashBytes];
    if (RAND_bytes(salt, sizeof salt) != 1) return {};
    if (!derive(password, salt, sizeof salt, cost, hash, sizeof hash)) return {};
    return "scrypt$" + std::to_string(cost.n) + "$" + std::to_string(cost.r) + "$" + std::to_string(cost.p) +
           "$" + Foundation::lowerHex(salt, sizeof salt) + "$" + Foundation::lowerHex(hash, sizeof hash);
}

bool verify(std::string_view stored, std::string_view password) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto end = stored.find('$', start);
        parts.push_back(
            stored.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() != 6 || parts[0] != "scrypt") return false;
    const auto n = number(parts[1]);
    const auto r = number(parts[2]);
    const auto p = number(parts[3]);
    const auto salt = fromHex(parts[4]);
    const auto expected = fromHex(parts[5]);
    if (!n || !r || !p || !salt || !expected || expected->empty()) return false;
    std::vector<unsigned char> actual(expected->size());
    if (!derive(password, salt->data(), salt->size(), Cost{*n, *r, *p}, actual.data(), actual.size()))
        return false;
    return CRYPTO_memcmp(actual.data(), expected->data(), actual.size()) == 0;
}

}  // namespace LocalService::PasswordHash
