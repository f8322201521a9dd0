#include "platform/crypto/Sha256.hpp"
#include "platform/foundation/HexDigit.hpp"

#include <openssl/sha.h>

#include <cstring>

// The low-level context is a plain struct that copies with memcpy; the provider-based interface
// would allocate on every copy of a midstate. Its functions are deprecated, hence the pragma (a
// define before the header would not hold when this file is compiled in a batch after others).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace Crypto {

namespace {
static_assert(sizeof(SHA256_CTX) <= 112 && alignof(SHA256_CTX) <= 8);

SHA256_CTX* context(std::array<unsigned char, 112>& state) { return reinterpret_cast<SHA256_CTX*>(state.data()); }
}  // namespace

Sha256::Sha256() : state_{} { SHA256_Init(context(state_)); }

Sha256& Sha256::update(std::span<const std::uint8_t> data) {
    SHA256_Update(context(state_), data.data(), data.size());
    return *this;
}

Sha256& Sha256::update(std::string_view text) {
    SHA256_Update(context(state_), text.data(), text.size());
    return *this;
}

Sha256::Digest Sha256::digest() const {
    auto copy = state_;
    Digest digest{};
    SHA256_Final(digest.data(), context(copy));
    return digest;
}

Sha256::Digest Sha256::hash(std::span<const std::uint8_t> data) {
    Digest digest{};
    SHA256(data.data(), data.size(), digest.data());
    return digest;
}

Sha256::Digest Sha256::hash(std::string_view text) {
    Digest digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return digest;
}

std::string Sha256::toHex(const Digest& digest) { return Foundation::lowerHex(digest); }

}  // namespace Crypto

#pragma GCC diagnostic pop
