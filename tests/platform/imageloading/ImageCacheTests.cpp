/*
 * Puts images and raw bytes into a two-level image cache through several of its store overloads,
 * then looks for them directly in the memory storage and the disk storage under it. The fixture
 * keeps its own handles to both storages, so a test can tell which level holds an entry and under
 * which key, which the cache's answer alone would not show. Cache calls report back
 * asynchronously, so a test either drives a task with runOnMain or spins the main actor until a
 * completion has filled a local variable.
 */
#include "platform/concurrency/MainActor.hpp"
#include "platform/imageloading/DefaultCacheSerializer.hpp"
#include "platform/imageloading/ImageCache.hpp"
#include "platform/imageloading/ImageProcessor.hpp"
#include "tests/platform/imageloading/ImageLoadingTestSupport.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace ImageCacheTests {

namespace {

using namespace ImageLoading;
using namespace ImageLoadingTests;
using Concurrency::MainActor;

// Passes an image through unchanged, so its effect on a test comes from its identifier, which ends
// up in the cache key: "k" with the processor "tint" is kept as "k@tint".
class NamedProcessor final : public ImageProcessor {
  public:
    explicit NamedProcessor(std::string name) : name_(std::move(name)) {}
    const std::string& identifier() const override { return name_; }
    UIKit::UIImagePtr process(const ImageProcessItem& item, const ImageLoadOptions&) const override {
        if (const auto* image = std::get_if<UIKit::UIImagePtr>(&item)) return *image;
        return UIKit::UIImage::fromData(std::get<Foundation::Data>(item).vector());
    }

  private:
    std::string name_;
};

class ImageCacheTest : public ::testing::Test {
  protected:
    ImageCacheTest()
        : memory(std::make_shared<MemoryStorage>()),
          disk(std::make_shared<DiskStorage>(DiskStorage::Config{folder.path() / "cache"})),
          cache(std::make_shared<ImageCache>(memory, disk)) {}

    // Stores through the path with options and a completion, and waits for the completion.
    CacheStoreResult storeWithOptions(const std::string& key, const ImageLoadOptions& options, bool toDisk) {
        // Stays empty until the completion runs, which is what the wait below looks for.
        std::optional<CacheStoreResult> result;
        cache->store(image, original, key, options, toDisk, [&](CacheStoreResult r) {
            EXPECT_TRUE(MainActor::isCurrent());
            result = std::move(r);
        });
        EXPECT_TRUE(MainActor::runUntil([&] { return result.has_value(); }));
        // If the wait gave up, a default result is returned, so the caller's own assertion still
        // has something to look at.
        return result.value_or(CacheStoreResult{});
    }

    // Declared before disk because the disk path is built from it and members are initialised in
    // declaration order. Destruction runs the other way, so the folder goes after the storage
    // handles.
    TemporaryFolder folder;
    std::shared_ptr<MemoryStorage> memory;
    std::shared_ptr<DiskStorage> disk;
    std::shared_ptr<ImageCache> cache;
    // Must stay above image, which is decoded from these bytes.
    Foundation::Data original = pngOf(UIKit::UIColor(1, 0, 0));
    UIKit::UIImagePtr image = UIKit::UIImage::fromData(original.vector());
};

TEST_F(ImageCacheTest, ProcessedImagesLiveUnderTheirProcessorsKey) {
    ImageLoadOptions tinted;
    tinted.processor = std::make_shared<NamedProcessor>("tint");
    ASSERT_TRUE(storeWithOptions("k", tinted, true).diskCacheResult);
    EXPECT_TRUE(memory->isCached("k@tint"));
    EXPECT_FALSE(memory->isCached("k"));
    // The disk holds the original bytes as they were given, not a new encoding of the image.
    EXPECT_EQ(bodyOf(**disk->value("k@tint")), bodyOf(original));
    EXPECT_FALSE(disk->isCached("k"));

    // From memory, then from disk once memory is empty (and memory holds it again).
    EXPECT_EQ(*runOnMain(cache->retrieveImage("k", tinted)), image);
    // With memory empty the next read has to come from disk and decodes a new image. That is why
    // it is compared by colour, while the read before could compare pointers.
    cache->clearMemoryCache();
    const auto fromDisk = runOnMain(cache->retrieveImage("k", tinted));
    // Two checks in one: the first is for an error, the second for a null image, which stands for
    // "not cached".
    ASSERT_TRUE(fromDisk && *fromDisk);
    EXPECT_EQ(centreOf(*fromDisk), red);
    EXPECT_TRUE(memory->isCached("k@tint"));
    // The default processor's entry is another one.
    EXPECT_EQ(*runOnMain(cache->retrieveImage("k", {})), nullptr);
}

TEST_F(ImageCacheTest, MemoryOnlyAndExpiredMemoryStoresKeepWhatTheySay) {
    // diskCacheResult is a success although no disk write was asked for: it says that none failed,
    // not that one took place.
    ASSERT_TRUE(storeWithOptions("memory-only", {}, false).diskCacheResult);
    EXPECT_TRUE(memory->isCached("memory-only"));
    EXPECT_FALSE(disk->isCached("memory-only"));

    ImageLoadOptions unkept;
    unkept.memoryCacheExpiration = StorageExpiration::expired();
    ASSERT_TRUE(storeWithOptions("disk-only", unkept, true).diskCacheResult);
    EXPECT_FALSE(memory->isCached("disk-only"));
    EXPECT_TRUE(disk->isCached("disk-only"));
}

TEST_F(ImageCacheTest, EveryStorePathWritesWhereItSays) {
    // Asynchronous, with options.
    ASSERT_TRUE(runOnMain(cache->store(image, original, "a", ImageLoadOptions{}, true)).diskCacheResult);
    EXPECT_TRUE(memory->isCached("a"));
    EXPECT_TRUE(disk->isCached("a"));

    // Asynchronous raw bytes: disk only, under the processor's key.
    ASSERT_TRUE(runOnMain(
        cache->storeToDisk(Foundation::Data::fromString("raw"), "b", "p", std::nullopt, std::nullopt)));
    // The key and the processor identifier are joined with "@". With an empty identifier, as for
    // "d" below, the key stands alone.
    EXPECT_EQ(bodyOf(**disk->value("b@p")), "raw");
    EXPECT_FALSE(memory->isCached("b@p"));

    // Asynchronous with processor identifier, forced extension and serializer.
    ASSERT_TRUE(
        runOnMain(cache->store(image, std::nullopt, "c", "p", "png", DefaultCacheSerializer::shared(), true))
            .diskCacheResult);
    EXPECT_TRUE(memory->isCached("c@p"));
    // The forced extension is part of finding the entry, so the read names "png" just as the store
    // did.
    const auto encoded = disk->value("c@p", "png");
    ASSERT_TRUE(encoded && *encoded);
    // No original bytes were given, so the serializer had to encode the image itself, and a pixel
    // is compared instead of bytes.
    EXPECT_EQ(centreOf(UIKit::UIImage::fromData((*encoded)->vector())), red);

    // With a callback queue: the completion runs there.
    const auto queue = Concurrency::makeSerialExecutor("test.callbacks");
    // The completion may run on another thread than the waiting one, so both flags are atomic.
    // done is set last: once it reads true, onQueue has its final value.
    std::atomic<bool> onQueue{false}, done{false};
    cache->store(image, original, "d", "", std::nullopt, nullptr, true, queue, [&](CacheStoreResult result) {
        onQueue = queue->isCurrent() && result.diskCacheResult.has_value();
        done = true;
    });
    ASSERT_TRUE(MainActor::runUntil([&] { return done.load(); }));
    EXPECT_TRUE(onQueue);
    EXPECT_TRUE(disk->isCached("d"));

    // Raw bytes with an expired expiration: a success that writes nothing.
    std::optional<std::expected<void, ImageLoadingError>> written;
    cache->storeToDisk(Foundation::Data::fromString("raw"), "e", "", std::nullopt,
                       StorageExpiration::expired(), nullptr,
                       [&](std::expected<void, ImageLoadingError> result) { written = result; });
    ASSERT_TRUE(MainActor::runUntil([&] { return written.has_value(); }));
    EXPECT_TRUE(*written);
    EXPECT_FALSE(disk->isCached("e"));
}

TEST_F(ImageCacheTest, AFileThatNoLongerDecodesReadsAsNotCached) {
    // Goes straight to the disk storage, which does not decode what it stores, so the trouble
    // first shows when the cache reads the entry.
    ASSERT_TRUE(disk->store(Foundation::Data::fromString("not an image"), "broken"));
    const auto found = runOnMain(cache->retrieveImage("broken", {}));
    ASSERT_TRUE(found);
    // The result is a success holding a null image, the same answer as for a key that was never
    // stored.
    EXPECT_EQ(*found, nullptr);
}

}  // namespace

}  // namespace ImageCacheTests
