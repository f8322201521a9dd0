/*
 * Packs an image's pixels behind a 32-byte header and unpacks them again if the header still
 * matches the SVG at hand. encode and decode share the Header layout and hashOf, so a change to
 * either makes existing files unreadable. Values are copied in the machine's own byte order.
 */
#include "platform/uikit/PrerenderedImage.hpp"

#include <cstring>

namespace UIKit::PrerenderedImage {

namespace {

// Eight characters with no terminating zero, so it is copied and compared by sizeof, not as a C
// string.
constexpr char magic[8] = {'V', 'T', 'D', 'R', 'A', 'W', '1', '\n'};

struct Header {
    char magic[8];
    std::uint64_t svgHash;
    std::uint64_t svgSize;
    std::uint32_t width;
    std::uint32_t height;
};
// 8 + 8 + 8 + 4 + 4 bytes leave no padding, so the struct can be copied to and from the file
// whole.
static_assert(sizeof(Header) == 32);

std::uint64_t hashOf(const std::vector<std::uint8_t>& bytes) {
    // FNV-1a: a stale file, not an attacker, is what this tells apart.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const auto b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

}  // namespace

std::string fileName(const std::string& name) {
    return name + "@3x.pixels";
}

std::vector<std::uint8_t> encode(const UIImage& drawing, const std::vector<std::uint8_t>& svg) {
    Header header{};
    std::memcpy(header.magic, magic, sizeof magic);
    header.svgHash = hashOf(svg);
    header.svgSize = svg.size();
    header.width = static_cast<std::uint32_t>(drawing.pixelWidth());
    header.height = static_cast<std::uint32_t>(drawing.pixelHeight());
    const auto& pixels = drawing.pixels();
    std::vector<std::uint8_t> bytes(sizeof header + pixels.size() * sizeof(std::uint32_t));
    std::memcpy(bytes.data(), &header, sizeof header);
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!pixels.empty()) std::memcpy(bytes.data() + sizeof header, pixels.data(), pixels.size() * 4);
    return bytes;
}

std::shared_ptr<const UIImage> decode(const std::vector<std::uint8_t>& bytes,
                                      const std::vector<std::uint8_t>& svg) {
    Header header{};
    if (bytes.size() < sizeof header) return nullptr;
    std::memcpy(&header, bytes.data(), sizeof header);
    // The cheap checks come first. The limits on width and height also hold before the two are
    // multiplied and before memory is allocated for the pixels.
    if (std::memcmp(header.magic, magic, sizeof magic) != 0 || header.svgSize != svg.size() ||
        header.width == 0 || header.height == 0 || header.width > UIImage::maxSVGPixels ||
        header.height > UIImage::maxSVGPixels)
        return nullptr;
    // Widened to size_t before multiplying, so the product is not computed in 32 bits. A 64 by 64
    // drawing gives 4096 pixels, and the file must then be exactly 32 + 16384 = 16416 bytes.
    const std::size_t count = std::size_t{header.width} * header.height;
    if (bytes.size() != sizeof header + count * sizeof(std::uint32_t) || header.svgHash != hashOf(svg))
        return nullptr;
    std::vector<std::uint32_t> pixels(count);
    std::memcpy(pixels.data(), bytes.data() + sizeof header, count * sizeof(std::uint32_t));
    return std::make_shared<UIImage>(static_cast<int>(header.width), static_cast<int>(header.height), scale,
                                     std::move(pixels));
}

}  // namespace UIKit::PrerenderedImage
