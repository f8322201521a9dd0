#pragma once

#include "platform/crypto/CryptoError.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace Crypto {

// AES in CBC mode with PKCS#7 padding; the key is 16, 24 or 32 bytes, the IV 16. The output of
// encrypt() for n bytes is 16 * (n / 16 + 1) bytes.
class AesCbc {
public:
    static constexpr std::size_t blockSize = 16;

    static std::expected<std::vector<std::uint8_t>, CryptoError> encrypt(std::span<const std::uint8_t> key,
                                                                         std::span<const std::uint8_t> iv,
                                                                         std::span<const std::uint8_t> plaintext);
    static std::expected<std::vector<std::uint8_t>, CryptoError> decrypt(std::span<const std::uint8_t> key,
                                                                         std::span<const std::uint8_t> iv,
                                                                         std::span<const std::uint8_t> ciphertext);
};

}  // namespace Crypto
