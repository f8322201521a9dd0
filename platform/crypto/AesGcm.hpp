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

    // Loads the cipher's implementation, which the first seal or open of a process otherwise waits
    // for (a few milliseconds); any thread may call it, as often as it likes.
    static void prepare();

    static std::expected<std::vector<std::uint8_t>, CryptoError> seal(std::span<const std::uint8_t> key,
                                                                      std::span<const std::uint8_t> plaintext,
                                                                      std::span<const std::uint8_t> additionalData = {});
    // Fails with decryptFailed when the key is wrong or the box or additional data were changed.
    static std::expected<std::vector<std::uint8_t>, CryptoError> open(std::span<const std::uint8_t> key,
                                                                      std::span<const std::uint8_t> box,
                                                                      std::span<const std::uint8_t> additionalData = {});
};

}  // namespace Crypto
