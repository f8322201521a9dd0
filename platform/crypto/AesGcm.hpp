#pragma once

#include "platform/crypto/CryptoError.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace Crypto {

// AES-256-GCM with a fresh random 96-bit nonce per message. A sealed box is nonce (12 bytes),
// cipher text, tag (16 bytes); the additional data is authenticated but not stored.
class AesGcm {
public:
    static constexpr std::size_t keySize = 32;
    static constexpr std::size_t nonceSize = 12;
    static constexpr std::size_t tagSize = 16;

    static std::expected<std::vector<std::uint8_t>, CryptoError> seal(std::span<const std::uint8_t> key,
                                                                      std::span<const std::uint8_t> plaintext,
                                                                      std::span<const std::uint8_t> additionalData = {});
    // Fails with decryptFailed when the key is wrong or the box or additional data were changed.
    static std::expected<std::vector<std::uint8_t>, CryptoError> open(std::span<const std::uint8_t> key,
                                                                      std::span<const std::uint8_t> box,
                                                                      std::span<const std::uint8_t> additionalData = {});
};

}  // namespace Crypto
