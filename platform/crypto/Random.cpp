/*
 * Fills caller-owned or newly allocated buffers from OpenSSL's generator and reports its failure
 * as randomFailed.
 */
#include "platform/crypto/Random.hpp"
#include "platform/foundation/Try.hpp"

#include <openssl/rand.h>

#include <climits>

namespace Crypto {

std::expected<void, CryptoError> fillRandom(std::span<std::uint8_t> bytes) {
    // RAND_bytes takes an int count, so larger buffers are filled in pieces; an empty one succeeds
    // without a call.
    while (!bytes.empty()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size(), INT_MAX);
        if (RAND_bytes(bytes.data(), static_cast<int>(chunk)) != 1) {
            return std::unexpected(CryptoError{CryptoError::Kind::randomFailed, "the generator failed"});
        }
        bytes = bytes.subspan(chunk);
    }
    return {};
}

std::expected<std::vector<std::uint8_t>, CryptoError> randomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    VT_TRY(fillRandom(bytes));
    return bytes;
}

}  // namespace Crypto
