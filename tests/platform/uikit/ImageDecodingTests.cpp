#include "platform/uikit/UIImage.hpp"
#include "tests/platform/uikit/OversizedImages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace ImageDecodingTests {

namespace {

using UIKit::UIImage;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

const std::string greenSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect width="10" height="20" fill="#00ff00"/></svg>)";

TEST(ImageDecoding, RasterDecodingLeavesSvgAlone) {
    const auto png = UIImage::filled({3, 3}, UIKit::UIColor(1, 0, 0))->pngData();
    const auto raster = UIImage::fromRasterData(png);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->pixelWidth(), 3);
    EXPECT_NE(UIImage::fromRasterData(raster->jpegData(0.9)), nullptr);
    EXPECT_EQ(UIImage::fromRasterData(bytesOf(greenSvg)), nullptr);
    EXPECT_EQ(UIImage::fromRasterData({}), nullptr);
}

TEST(ImageDecoding, SvgDecodingRendersWhatTheSnifferMissesAndNamesFailures) {
    // An SVG whose element comes late (a long comment first) is still an SVG for the renderer.
    const std::string late = "<?xml version=\"1.0\"?><!--" + std::string(600, ' ') + "-->" + greenSvg;
    EXPECT_EQ(UIImage::fromData(bytesOf(late)), nullptr);
    const auto rendered = UIImage::fromSVGData(bytesOf(late), 2);
    ASSERT_TRUE(rendered && *rendered);
    EXPECT_EQ((*rendered)->pixelWidth(), 20);
    EXPECT_EQ((*rendered)->pixelColor(10, 20), (UIKit::CGColor{0, 1, 0, 1}));

    for (const std::string bad : {"", "not svg at all", "<svg", "\x89PNG\r\n"}) {
        const auto failed = UIImage::fromSVGData(bytesOf(bad));
        ASSERT_FALSE(failed) << bad;
        EXPECT_FALSE(failed.error().empty()) << bad;
    }
}

TEST(ImageDecoding, HugeSvgDrawingsAreScaledDownToTheLimit) {
    for (const std::string size : {R"(width="100000" height="50000")", R"(width="1e30" height="10")"}) {
        const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" )" + size +
                                R"(><rect width="100%" height="100%" fill="#0000ff"/></svg>)";
        const auto image = UIImage::fromSVGData(bytesOf(svg));
        ASSERT_TRUE(image && *image) << size;
        EXPECT_LE((*image)->pixelWidth(), UIImage::maxSVGPixels) << size;
        EXPECT_LE((*image)->pixelHeight(), UIImage::maxSVGPixels) << size;
        EXPECT_GE((*image)->pixelHeight(), 1) << size;
    }
}

TEST(ImageDecoding, HeadersClaimingMorePixelsThanTheBudgetAreRefusedBeforeDecoding) {
    using UIKit::UIImageDecodingError;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        UIImageDecodingError error;
    };
    auto cutPng = OversizedImages::png(4, 4);
    cutPng.resize(20);
    const std::vector<Case> cases{
        {"JPEG of 65,500 a side", OversizedImages::jpeg(65500, 65500), UIImageDecodingError::tooLarge},
        {"JPEG just over the budget", OversizedImages::jpeg(8193, 8192), UIImageDecodingError::tooLarge},
        {"PNG of 65,500 a side", OversizedImages::png(65500, 65500), UIImageDecodingError::tooLarge},
        {"PNG whose sides multiply past 32 bits", OversizedImages::png(0x7fffffff, 0x7fffffff),
         UIImageDecodingError::tooLarge},
        {"PNG one row tall and too wide", OversizedImages::png(UIImage::maxPixels + 1, 1),
         UIImageDecodingError::tooLarge},
        // Within the budget, but a side the 2D library cannot draw: painting one put the rest of the
        // frame's drawing in error.
        {"JPEG taller than can be drawn", OversizedImages::jpeg(16, 40000), UIImageDecodingError::tooLarge},
        {"PNG wider than can be drawn", OversizedImages::png(UIImage::maxSide + 1, 2), UIImageDecodingError::tooLarge},
        {"PNG cut inside its header", cutPng, UIImageDecodingError::damaged},
        {"PNG of no pixels", OversizedImages::png(0, 5), UIImageDecodingError::damaged},
        {"unknown bytes", bytesOf("GIF89a....."), UIImageDecodingError::unrecognised},
    };
    for (const auto& c : cases) {
        const auto decoded = UIImage::decode(c.bytes);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error(), c.error) << c.name;
        EXPECT_EQ(UIImage::fromData(c.bytes), nullptr) << c.name;
    }
    // The same fixtures at a size within the budget still decode: only the claimed size is refused.
    const auto small = UIImage::decode(OversizedImages::jpeg(16, 8));
    ASSERT_TRUE(small && *small);
    EXPECT_EQ((*small)->pixelWidth(), 16);
    const auto smallPng = UIImage::decode(OversizedImages::png(2, 2));
    ASSERT_TRUE(smallPng && *smallPng);
    EXPECT_EQ((*smallPng)->pixelWidth(), 2);
    // A strip as long as can be drawn decodes, and draws (its PNG is written by the 2D library).
    const auto strip = UIImage::decode(OversizedImages::jpeg(16, UIImage::maxSide));
    ASSERT_TRUE(strip && *strip);
    EXPECT_EQ((*strip)->pixelHeight(), UIImage::maxSide);
    EXPECT_FALSE((*strip)->pngData().empty());
}

// The largest single allocation while `watching` is on, through the sanitizer's allocation hooks (the
// dev build always has them; without them the test has nothing to watch and is skipped).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc)(const volatile void*, std::size_t),
                                                         void (*free)(const volatile void*)) __attribute__((weak));
std::atomic<bool> watching{false};
std::atomic<std::size_t> largestAllocation{0};
void onMalloc(const volatile void*, std::size_t size) {
    if (!watching) return;
    std::size_t seen = largestAllocation;
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}
void onFree(const volatile void*) {}

// A text chunk after the pixels that claims more bytes than the file holds: the PNG decoder allocated
// the claimed length (here 1.8 GB for a 100-byte file) before finding that the bytes are not there.
TEST(ImageDecoding, APngChunkLongerThanTheFileIsRefusedBeforeItsLengthIsAllocated) {
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                               __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
    if (!hooked) GTEST_SKIP() << "no allocation hooks in this build";
    auto bytes = OversizedImages::png(2, 2);
    const std::vector<std::uint8_t> claim{0x70, 0x00, 0x00, 0x00, 't', 'E', 'X', 't', 'k', 'e', 'y', 0, 'v'};
    bytes.insert(bytes.end() - 12, claim.begin(), claim.end());  // before IEND, which stays
    largestAllocation = 0;
    watching = true;
    const auto decoded = UIImage::decode(bytes);
    watching = false;
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), UIKit::UIImageDecodingError::damaged);
    EXPECT_LT(largestAllocation.load(), std::size_t{1} << 20);
    // The same image without the claim still decodes.
    const auto whole = UIImage::decode(OversizedImages::png(2, 2));
    ASSERT_TRUE(whole && *whole);
}

}  // namespace

}  // namespace ImageDecodingTests
