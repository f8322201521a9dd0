/*
 * Resolves the catalogue's names to images and checks that accessors, lookup and prefetching agree
 * on shared objects. Pointer comparisons are deliberate: they show that one record or one decoded
 * image is reused, which equal contents would not prove.
 */
#include <gtest/gtest.h>

#include "src/foundation/ImageAssets.hpp"

#include <thread>

namespace ImageAssetsTests {

TEST(ImageAssets, EveryNameResolvesToAnImage) {
    const auto& names = allImageAssetNames();
    EXPECT_EQ(names.size(), 103u);
    for (const auto& name : names) {
        const ImageAsset asset{name, &resourceBundle()};
        const auto image = asset.image();
        ASSERT_TRUE(image) << name;
        EXPECT_GT(image->size().width, 0) << name;
    }
}

TEST(ImageAssets, AccessorsKeepOneRecordInTheAppsBundle) {
    const auto& a = Asset::ChatBottomBar::add();
    const auto& b = Asset::ChatBottomBar::add();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.name, "chat/bottom_bar/add");
    EXPECT_EQ(Asset::NavigationBar::close24pt().name, "navigationBar/close_24pt");
    EXPECT_EQ(Asset::MultiModal::photoRotate().name, "MultiModal/photo_rotate");
    EXPECT_EQ(Asset::ChatTopBar::chatNewRegular().name, "chat/top_bar/chat.new.regular");
    EXPECT_EQ(Asset::TopLevel::splash().name, "splash");
    EXPECT_EQ(a.bundle, Asset::Mermaid::close().bundle);
    EXPECT_EQ(a.bundle, &Foundation::Bundle::main()) << "the app's own bundle";
}

TEST(ImageAssets, NamesNeverLeaveTheCatalogue) {
    // Parent steps, an absolute path, an empty path component, a backslash and an empty name must
    // each give no image.
    for (const char* bad : {"../secrets", "/etc/passwd", "chat//add", "chat/../Auth/apple", "a\\b", ""})
        EXPECT_FALSE(UIKit::UIImage::named(bad)) << bad;
}

TEST(ImageAssets, AnAssetDecodedAheadIsTheOneEveryAskerGets) {
    // Two names that resolve, then two that do not; the remainder of an index by 4 tells which
    // kind a slot holds.
    const std::vector<std::string> names{"chat/bottom_bar/add", "chat/welcome/brand", "no/such/asset", "../secrets"};
    UIKit::UIImage::prefetchNamed(names);
    // Askers on several threads at once, while the decodes ahead are under way.
    std::vector<std::shared_ptr<const UIKit::UIImage>> got(16);
    {
        // Each thread writes only its own slot, and the jthreads join when this block ends, so got
        // is read below without a lock.
        std::vector<std::jthread> askers;
        for (std::size_t i = 0; i < got.size(); ++i)
            askers.emplace_back([&, i] { got[i] = UIKit::UIImage::named(names[i % names.size()]); });
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (i % names.size() >= 2) {
            EXPECT_FALSE(got[i]) << names[i % names.size()];
            continue;
        }
        ASSERT_TRUE(got[i]) << names[i % names.size()];
        // Slots 4, 8 and 12 must hold the very pointer in slot 0, not an equal copy.
        EXPECT_EQ(got[i], got[i % names.size()]);
    }
    EXPECT_EQ(got[1]->size().width, 48);
    UIKit::UIImage::prefetchNamed(names);
    EXPECT_EQ(UIKit::UIImage::named(names[0]), got[0]);
}

}  // namespace ImageAssetsTests
