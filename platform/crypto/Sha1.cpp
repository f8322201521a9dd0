/*
 * Hashes the bytes in one call to OpenSSL's EVP digest interface; toHex() writes the 20-byte
 * result as lower-case hex.
 */
#include "platform/crypto/Sha1.hpp"
#include "platform/foundation/HexDigit.hpp"

#include <openssl/evp.h>

namespace Crypto {

Sha1::Digest Sha1::hash(std::string_view bytes) {
    Digest digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr);
    return digest;
}

std::string Sha1::toHex(const Digest& digest) { return Foundation::lowerHex(digest); }

}  // namespace Crypto
