#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Crypto {

// SHA-256, one-shot or incremental. The object is its midstate: copy it to hash several messages
// that share a prefix without hashing the prefix again. Copies are cheap (no allocation).
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();

    Sha256& update(std::span<const std::uint8_t> data);
    Sha256& update(std::string_view text);

    // The digest of everything added so far; the object stays usable and unchanged.
    Digest digest() const;

    static Digest hash(std::span<const std::uint8_t> data);
    static Digest hash(std::string_view text);

    static std::string toHex(const Digest& digest);  // lower case

private:
    alignas(8) std::array<unsigned char, 112> state_;
};

}  // namespace Crypto
