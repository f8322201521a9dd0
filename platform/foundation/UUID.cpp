/*
 * Makes, parses, prints and hashes 16-byte UUIDs. Fresh ones come from fillRandom(); fromString()
 * and uuidString() share one layout of 36 characters with dashes at 8, 13, 18 and 23.
 */
#include "platform/foundation/UUID.hpp"

#include "platform/foundation/HexDigit.hpp"

#include <cstring>
#include <random>

#include <sys/random.h>

namespace Foundation {

namespace {

void fillRandom(std::uint8_t* out, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        // May deliver fewer bytes than asked for, so the loop goes on from what is filled; an
        // error leaves the rest to the fallback.
        const auto got = ::getrandom(out + filled, count - filled, 0);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled == count) return;
    // The kernel's generator was not available: fall back to the library's.
    std::random_device device;
    for (; filled < count; ++filled) out[filled] = static_cast<std::uint8_t>(device());
}


}  // namespace

UUID::UUID() {
    fillRandom(bytes_.data(), bytes_.size());
    // Only the upper four bits change: 0xAB becomes 0x4B.
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        // The dash positions fall between pairs and the length is 36, so text[i + 1] stays in
        // range and exactly 16 bytes are written.
        const int high = Foundation::hexDigitValue(text[i]);
        const int low = Foundation::hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[out++] = static_cast<std::uint8_t>((high << 4) | low);
        i += 2;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes_[i] >> 4];
        text += digits[bytes_[i] & 0x0F];
    }
    return text;
}

}  // namespace Foundation

std::size_t std::hash<Foundation::UUID>::operator()(const Foundation::UUID& uuid) const noexcept {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, uuid.bytes().data(), 8);
    std::memcpy(&b, uuid.bytes().data() + 8, 8);
    // The multiplication keeps equal halves from simply cancelling out to 0, and makes the order
    // of the halves matter.
    return std::hash<std::uint64_t>{}(a ^ (b * 0x9E3779B97F4A7C15ULL));
}
