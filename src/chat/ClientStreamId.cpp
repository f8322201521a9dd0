/*
 * Builds stream ids as fixed-width hexadecimal text from a steady clock reading and a random
 * number.
 */
#include "src/chat/ClientStreamId.hpp"

#include <chrono>
#include <random>

namespace Sse {

std::string clientStreamId(std::uint64_t uptimeNanoseconds, std::uint32_t random) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(24);
    const auto put = [&](std::uint8_t byte) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    };
    // The highest byte goes first and leading zeros stay, so the length is fixed: uptime 1000 and
    // random 255 give 00000000000003e8000000ff.
    for (int shift = 56; shift >= 0; shift -= 8) put(static_cast<std::uint8_t>(uptimeNanoseconds >> shift));
    for (int shift = 24; shift >= 0; shift -= 8) put(static_cast<std::uint8_t>(random >> shift));
    return text;
}

std::string makeClientStreamId() {
    // One generator per thread, seeded on first use, so calls need no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    const auto uptime = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return clientStreamId(static_cast<std::uint64_t>(uptime.count()), static_cast<std::uint32_t>(generator()));
}

}  // namespace Sse
