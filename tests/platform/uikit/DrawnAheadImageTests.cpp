// Assets drawn at build time: the same pixels as the renderer's, and a file that was not drawn from the
// asset's own bytes is never shown in its place.
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/PrerenderedImage.hpp"
#include "platform/uikit/UIImage.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace DrawnAheadImageTests {

namespace {

using UIKit::UIImage;
namespace Drawn = UIKit::PrerenderedImage;

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

void expectSamePixels(const UIImage& shown, const UIImage& drawn, const std::string& what) {
    EXPECT_EQ(shown.pixelWidth(), drawn.pixelWidth()) << what;
    EXPECT_EQ(shown.pixelHeight(), drawn.pixelHeight()) << what;
    EXPECT_EQ(shown.scale(), drawn.scale()) << what;
    EXPECT_TRUE(shown.pixels() == drawn.pixels()) << what << ": the pixels differ";
}

// Every SVG asset of the app has its drawing in the build, and the asset shows exactly the pixels the
// renderer draws from its bytes.
TEST(DrawnAheadImage, EveryAssetShowsTheRenderersOwnPixels) {
    const auto images = VtTest::resourcesDir() / "images";
    int assets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(images)) {
        if (entry.path().extension() != ".svg") continue;
        auto relative = std::filesystem::relative(entry.path(), images);
        const std::string name = relative.replace_extension().string();
        const auto svg = readFile(entry.path());
        const auto drawn = UIImage::fromData(svg, Drawn::scale);
        if (!drawn) continue;  // not an asset a screen can show
        ++assets;
        EXPECT_TRUE(Foundation::Bundle::main().path("images/" + Drawn::fileName(name), ""))
            << name << " has no drawing in the build";
        const auto shown = UIImage::named(name);
        ASSERT_NE(shown, nullptr) << name;
        expectSamePixels(*shown, *drawn, name);
    }
    EXPECT_GT(assets, 50);
}

// A drawing that is not of the asset's bytes, or a damaged one, is passed over: the asset is drawn from
// its SVG as if there were no drawing.
TEST(DrawnAheadImage, AFileNotDrawnFromTheAssetsOwnBytesIsNotShown) {
    const auto green = bytesOf(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">)"
                               R"(<rect width="4" height="2" fill="#00ff00"/></svg>)");
    const auto red = bytesOf(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">)"
                             R"(<rect width="4" height="2" fill="#ff0000"/></svg>)");
    const auto greenDrawn = UIImage::fromData(green, Drawn::scale);
    const auto redDrawn = UIImage::fromData(red, Drawn::scale);
    ASSERT_TRUE(greenDrawn && redDrawn);
    const auto good = Drawn::encode(*greenDrawn, green);
    const auto cut = [&](std::size_t size) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + size);
    };
    const auto with = [&](std::size_t at, std::uint32_t value) {
        auto bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
    };
    const std::vector<Case> cases{
        {"drawn from other bytes", Drawn::encode(*redDrawn, red)},
        {"empty", {}},
        {"the header cut", cut(20)},
        {"the pixels cut", cut(good.size() - 4)},
        {"a pixel more",
         [&] {
             auto bytes = good;
             bytes.insert(bytes.end(), 4, 0);
             return bytes;
         }()},
        {"another mark", with(0, 0x58585858)},
        {"a width past the limit", with(24, 1u << 30)},
        {"a height of zero", with(28, 0)},
    };
    const auto root = std::filesystem::temp_directory_path() / ("vt-drawn-" + std::to_string(::getpid()));
    auto& bundle = Foundation::Bundle::main();
    const auto resources = bundle.resourcePath();
    int n = 0;
    for (const auto& c : cases) {
        // A folder of its own for each case: an asset is decoded once per folder.
        const auto folder = root / std::to_string(n++);
        writeFile(folder / "images" / "icon.svg", green);
        writeFile(folder / "images" / Drawn::fileName("icon"), c.file);
        bundle.setResourcePath(folder);
        const auto shown = UIImage::named("icon");
        bundle.setResourcePath(resources);
        ASSERT_NE(shown, nullptr) << c.what;
        expectSamePixels(*shown, *greenDrawn, c.what);
    }
    // The well-made file is the one shown.
    const auto folder = root / "good";
    writeFile(folder / "images" / "icon.svg", green);
    writeFile(folder / "images" / Drawn::fileName("icon"), Drawn::encode(*redDrawn, green));
    bundle.setResourcePath(folder);
    const auto shown = UIImage::named("icon");
    bundle.setResourcePath(resources);
    ASSERT_NE(shown, nullptr);
    expectSamePixels(*shown, *redDrawn, "a drawing of the asset's bytes is shown as it was drawn");
    std::filesystem::remove_all(root);
}

}  // namespace

}  // namespace DrawnAheadImageTests
