#pragma once

#include <cstdint>
#include <string>

namespace Sse {

// A new client stream id: 24 lower-case hexadecimal digits, the uptime in nanoseconds (8 bytes,
// big-endian) followed by 32 random bits.
std::string makeClientStreamId();
// The same from given parts.
std::string clientStreamId(std::uint64_t uptimeNanoseconds, std::uint32_t random);

}  // namespace Sse
