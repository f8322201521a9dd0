/*
 * Checks the cache of rendered diagrams: how its keys compare, which stored value a lookup
 * prefers, and when entries are evicted or dropped. The tests go through store, storeError and the
 * index operator, and reach into the public dataCache, imageCache and emptyImageCache to set up or
 * inspect one layer alone. A lookup result has two levels: an empty optional means nothing usable
 * is known, while a present one holds either an output or an error. Tests that need a cache build
 * a fresh one.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Notification.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIColor.hpp"
#include "src/Mermaid/MermaidCache.hpp"

namespace MermaidCacheTests {

namespace {

// The two sizes have the same sides swapped, so keys made from them differ by orientation and not
// by area.
const UIKit::CGSize portrait{393, 852};
const UIKit::CGSize landscape{852, 393};

MermaidCacheKey key(const std::string& source, MermaidTheme theme = MermaidTheme::light,
                    UIKit::CGSize size = portrait) {
    return MermaidCacheKey(source, theme, size);
}

struct Diagram {
    std::shared_ptr<const UIKit::UIImage> image;
    Foundation::Data png;
};

// The PNG is encoded from the returned image, so an entry decoded from it later has the width
// passed here.
Diagram diagram(int width, int height) {
    auto image =
        UIKit::UIImage::filled({static_cast<UIKit::CGFloat>(width), static_cast<UIKit::CGFloat>(height)},
                               UIKit::UIColor(0.2, 0.4, 0.8, 1));
    return {image, Foundation::Data(image->pngData())};
}

TEST(MermaidCacheKeyTest, SourcesCompareUnderCanonicalEquivalenceAndSizesWithTheirSignlessZero) {
    // "é" composed and decomposed.
    EXPECT_EQ(key("graph TD; A[caf\u00e9]"), key("graph TD; A[cafe\u0301]"));
    // Equal keys must hash alike, or a hashed container would miss the entry. The two spellings
    // differ in their UTF-8 bytes, C3 A9 against 65 CC 81, so a hash over the raw bytes would
    // split them.
    EXPECT_EQ(std::hash<MermaidCacheKey>{}(key("caf\u00e9")),
              std::hash<MermaidCacheKey>{}(key("cafe\u0301")));
    EXPECT_EQ(key("x").content(), "x");
    EXPECT_NE(key("a"), key("b"));
    EXPECT_NE(key("a", MermaidTheme::light), key("a", MermaidTheme::dark));
    EXPECT_NE(key("a", MermaidTheme::light, portrait), key("a", MermaidTheme::light, landscape));
    EXPECT_EQ(key("a", MermaidTheme::light, {0.0, 1}), key("a", MermaidTheme::light, {-0.0, 1}));
    // 0.0 and -0.0 compare equal but have different bit patterns, so the hash must not be taken
    // from the raw bits.
    EXPECT_EQ(std::hash<MermaidCacheKey>{}(key("a", MermaidTheme::light, {0.0, 1})),
              std::hash<MermaidCacheKey>{}(key("a", MermaidTheme::light, {-0.0, 1})));
}

TEST(MermaidCacheTest, LookupsGiveEmptyOverImageOverDataAndNothingWhenUnknown) {
    MermaidCache cache;
    const auto k = key("graph TD; A-->B");
    EXPECT_FALSE(cache[k]);

    const auto d = diagram(30, 20);
    cache.store(MermaidGenerationOutput::nonempty(d.image, d.png, "graph TD; A-->B"), k);
    auto found = cache[k];
    // Three questions in order: is there an entry, is it an output and not an error, and is it a
    // diagram and not the empty marker.
    ASSERT_TRUE(found && *found && found->value());
    // Compares pointers: the lookup hands back the stored image itself, not one decoded again from
    // the PNG.
    EXPECT_EQ(found->value()->image, d.image);
    EXPECT_EQ(found->value()->content, "graph TD; A-->B");

    // An empty marker wins over the image stored before it.
    cache.store(MermaidGenerationOutput::empty(), k);
    found = cache[k];
    ASSERT_TRUE(found && *found);
    EXPECT_FALSE(found->value());
}

TEST(MermaidCacheTest, APNGWhoseImageWasEvictedComesBackDecodedAndBecomesTheNewestData) {
    MermaidCache cache;
    const auto k = key("graph LR; X-->Y");
    const auto other = key("graph LR; P-->Q");
    const auto d = diagram(40, 10);
    // Writing straight to the data layer leaves the image layer without an entry, the state that
    // follows an image's eviction. The key under test goes in first, which makes it the older of
    // the two.
    cache.dataCache.set(k, DataCacheValue{d.png, "graph LR; X-->Y"});
    cache.dataCache.set(other, DataCacheValue{d.png, "graph LR; P-->Q"});

    auto found = cache[k];
    ASSERT_TRUE(found && *found && found->value());
    EXPECT_EQ(found->value()->image->pixelWidth(), 40);
    EXPECT_EQ(found->value()->content, "graph LR; X-->Y");
    EXPECT_TRUE(cache.imageCache.get(k));
    // The newest entry stands at the end. This key was inserted before the other, so it can be
    // last only if the lookup moved it there.
    EXPECT_EQ(std::prev(cache.dataCache.end())->first, k);
}

TEST(MermaidCacheTest, UndecodableDataIsDroppedAndTheLookupAsksForARender) {
    MermaidCache cache;
    const auto k = key("broken png");
    cache.dataCache.set(k, DataCacheValue{Foundation::Data("not a png", 9), "broken png"});
    EXPECT_FALSE(cache[k]);
    // The failed lookup removes the entry and takes its size off the usage total, so the same
    // bytes are not decoded again next time.
    EXPECT_EQ(cache.dataCache.count(), 0u);
    EXPECT_EQ(cache.dataCache.usage(), 0);
}

TEST(MermaidCacheTest, StoringAnOutputWithoutDataRemovesTheOlderData) {
    MermaidCache cache;
    const auto k = key("graph TD; A");
    const auto d = diagram(10, 10);
    cache.store(MermaidGenerationOutput::nonempty(d.image, d.png, "graph TD; A"), k);
    EXPECT_EQ(cache.dataCache.count(), 1u);
    // Same key, but no PNG this time. Older bytes left behind could come back as the result of an
    // earlier store once the image is evicted.
    cache.store(MermaidGenerationOutput::nonempty(d.image, std::nullopt, "graph TD; A"), k);
    EXPECT_EQ(cache.dataCache.count(), 0u);
    EXPECT_EQ(cache.dataCache.usage(), 0);
}

TEST(MermaidCacheTest, AStoredFailureLooksUpAsThatFailure) {
    MermaidCache cache;
    const auto k = key("graph TD; A-->");
    cache.storeError(MermaidGenerationError::renderFailed("Parse error"), k);
    const auto found = cache[k];
    // The outer optional is set and the inner result is an error, which tells a remembered failure
    // from an unknown key.
    ASSERT_TRUE(found);
    ASSERT_FALSE(*found);
    EXPECT_EQ(found->error(), MermaidGenerationError::renderFailed("Parse error"));
}

TEST(MermaidCacheTest, TheThousandAndTwentyFifthEmptyMarkerEvictsTheLeastRecentlyUsedOne) {
    MermaidCache cache;
    for (int i = 0; i < 1024; ++i)
        cache.store(MermaidGenerationOutput::empty(), key("empty " + std::to_string(i)));
    // Reading the oldest makes it recent: the second oldest goes instead.
    ASSERT_TRUE(cache[key("empty 0")]);
    // After that read the order from oldest to newest is 1, 2, up to 1023, then 0. The new marker
    // pushes out 1 and the count stays at 1024.
    cache.store(MermaidGenerationOutput::empty(), key("empty 1024"));
    EXPECT_EQ(cache.emptyImageCache.count(), 1024u);
    EXPECT_TRUE(cache.emptyImageCache.get(key("empty 0")));
    EXPECT_FALSE(cache.emptyImageCache.get(key("empty 1")));
    EXPECT_TRUE(cache.emptyImageCache.get(key("empty 1024")));
}

TEST(MermaidCacheTest, DataLargerThanTheWholeBudgetIsNotKeptAndEvictsEverythingOnItsWay) {
    MermaidCache cache;
    const auto small = diagram(8, 8);
    cache.dataCache.set(key("small"), DataCacheValue{small.png, "small"});
    // One byte over the limit, so the entry does not fit even with the cache to itself. The small
    // entry is evicted first and then the new one, which brings count and usage to zero.
    Foundation::Data huge(std::vector<std::uint8_t>(MermaidCache::dataUsageLimit + 1, 0));
    cache.dataCache.set(key("huge"), DataCacheValue{huge, "huge"});
    EXPECT_EQ(cache.dataCache.count(), 0u);
    EXPECT_EQ(cache.dataCache.usage(), 0);
}

TEST(MermaidCacheTest, AMemoryWarningEmptiesTheDataAndTheEmptyMarkers) {
    MermaidCache cache;
    const auto d = diagram(12, 12);
    cache.store(MermaidGenerationOutput::nonempty(d.image, d.png, "a"), key("a"));
    cache.store(MermaidGenerationOutput::empty(), key("b"));
    // The checks follow with no turn of the main loop between, so the caches have to be emptied
    // before post returns.
    Foundation::NotificationCenter::defaultCenter().post(
        Foundation::applicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.dataCache.count(), 0u);
    EXPECT_EQ(cache.dataCache.usage(), 0);
    EXPECT_EQ(cache.emptyImageCache.count(), 0u);
    EXPECT_EQ(cache.emptyImageCache.usage(), 0);
}

TEST(MermaidCacheTest, KeysThatDifferOnlyInThemeOrOrientationAreDifferentEntries) {
    MermaidCache cache;
    const auto d = diagram(5, 5);
    // Stored under light and portrait; the two misses below change one part of the key at a time.
    cache.store(MermaidGenerationOutput::nonempty(d.image, d.png, "s"),
                key("s", MermaidTheme::light, portrait));
    EXPECT_TRUE(cache[key("s", MermaidTheme::light, portrait)]);
    EXPECT_FALSE(cache[key("s", MermaidTheme::dark, portrait)]);
    EXPECT_FALSE(cache[key("s", MermaidTheme::light, landscape)]);
}

}  // namespace

}  // namespace MermaidCacheTests
