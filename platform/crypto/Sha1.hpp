#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Crypto {

// SHA-1 of a whole message. Only for names and digests that identify content, never for security.
class Sha1 {
  public:
    using Digest = std::array<std::uint8_t, 20>;

    static Digest hash(std::string_view bytes);
    static std::string toHex(const Digest& digest);  // lower case
};

}  // namespace Crypto
