#pragma once

#include <cstdint>
#include <vector>

#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIImage.hpp"

// Small, well-formed images whose headers claim a huge size: a few hundred bytes that would ask a
// careless decoder for gigabytes.
namespace OversizedImages {

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void putBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
}

// A PNG whose IHDR claims the size, with its checksum mended so that the header itself is valid.
inline std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height) {
    auto bytes = UIKit::UIImage::filled({2, 2}, UIKit::UIColor(1, 0, 0))->pngData();
    putBigEndian(bytes, 16, width, 4);
    putBigEndian(bytes, 20, height, 4);
    putBigEndian(bytes, 29, crc32(bytes.data() + 12, 17), 4);
    return bytes;
}

// A baseline JPEG whose frame header claims the size (at most 65,500 a side, the format's limit).
inline std::vector<std::uint8_t> jpeg(std::uint16_t width, std::uint16_t height) {
    auto bytes = UIKit::UIImage::filled({8, 8}, UIKit::UIColor(0, 0, 1))->jpegData(0.8);
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            putBigEndian(bytes, i + 5, height, 2);
            putBigEndian(bytes, i + 7, width, 2);
            break;
        }
    }
    return bytes;
}

}  // namespace OversizedImages
