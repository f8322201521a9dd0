#pragma once

#include "platform/crypto/CryptoError.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace Crypto {

// Bytes from the cryptographically secure generator.
std::expected<std::vector<std::uint8_t>, CryptoError> randomBytes(std::size_t count);
std::expected<void, CryptoError> fillRandom(std::span<std::uint8_t> bytes);

}  // namespace Crypto
