#pragma once

#include "platform/crypto/CryptoError.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Crypto {

// An RSA public key for encryption. Copies share the key; safe to use from several threads.
class RsaPublicKey {
public:
    // Accepts a PEM "PUBLIC KEY" block, or the bare Base64 of the DER SubjectPublicKeyInfo (one line,
    // as a setting holds it). Anything else, or a key that is not RSA, gives invalidKey.
    static std::expected<RsaPublicKey, CryptoError> fromText(std::string_view text);
    static std::expected<RsaPublicKey, CryptoError> fromDer(std::span<const std::uint8_t> der);

    int bits() const;

    // RSA-OAEP with SHA-256 as both the label hash and the mask-generation hash.
    std::expected<std::vector<std::uint8_t>, CryptoError> encryptOaepSha256(
        std::span<const std::uint8_t> plaintext) const;

    struct Key;

private:
    explicit RsaPublicKey(std::shared_ptr<Key> key) : key_(std::move(key)) {}
    std::shared_ptr<Key> key_;
};

}  // namespace Crypto
