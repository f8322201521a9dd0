/*
 * Puts a memory storage in front of a disk storage, both using one computed key. The store
 * overloads end in storeImage, which fills memory first and then posts serialising and writing to
 * the serial disk queue; storeToDisk goes through writeToDisk and leaves memory alone. The
 * awaitable forms wrap the same callbacks in a continuation. retrieveImage tries memory, then
 * reads on the disk queue and puts the image back into memory. removeImage and clearDiskCache call
 * the disk storage directly and rely on its lock, not on the queue.
 */
#include "platform/imageloading/ImageCache.hpp"

#include "platform/concurrency/Continuation.hpp"
#include "platform/concurrency/Hop.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/imageloading/DefaultCacheSerializer.hpp"
#include "platform/imageloading/DefaultImageProcessor.hpp"

#include <utility>

namespace ImageLoading {

namespace {

using Kind = ImageLoadingError::Kind;

// The lifetime stays at the default of DiskStorage::Config, seven days. Each call makes a storage
// with its own mutex, so that lock orders only the calls made through this one object.
std::shared_ptr<DiskStorage> diskStorageNamed(const std::string& name) {
    return std::make_shared<DiskStorage>(
        DiskStorage::Config{Foundation::FileLocations::cachesDirectory() / "images" / name});
}

// Returns a reference into the options or to the shared default, so the options must outlive its
// use.
const ImageProcessor& processorOf(const ImageLoadOptions& options) {
    if (options.processor) return *options.processor;
    return *DefaultImageProcessor::shared();
}

// A null queue is replaced here once, so the code that posts completions needs no null check.
Concurrency::ExecutorRef orMain(Concurrency::ExecutorRef queue) {
    return queue ? std::move(queue) : Concurrency::MainActor::executor();
}

// Takes the storage and the key by value, so the coroutine owns both while it waits for its turn
// on the disk queue.
Concurrency::Task<ImageCache::Retrieved> readImage(std::shared_ptr<DiskStorage> disk, std::string key) {
    // This read renews the file's expiry, the default of DiskStorage::value. A storage error ends
    // the coroutine here, while a miss gives a null image.
    auto data = VT_CO_TRY(disk->value(key));
    if (!data) co_return UIKit::UIImagePtr();
    // A damaged file reads as no entry: the image is downloaded again.
    co_return DefaultCacheSerializer::shared()->image(*data);
}

}  // namespace

// The queue is serial, so disk jobs posted to it run one at a time.
ImageCache::ImageCache(std::shared_ptr<MemoryStorage> memoryStorage, std::shared_ptr<DiskStorage> diskStorage)
    : memoryStorage_(std::move(memoryStorage)),
      diskStorage_(std::move(diskStorage)),
      ioQueue_(Concurrency::makeSerialExecutor("ImageCache.io")) {}

// The memory storage is new as well, so caches with different names share neither images in memory
// nor files.
ImageCache::ImageCache(const std::string& name)
    : ImageCache(std::make_shared<MemoryStorage>(), diskStorageNamed(name)) {}

ImageCache::~ImageCache() = default;

const std::shared_ptr<ImageCache>& ImageCache::defaultCache() {
    // Created on first use; the language makes this initialisation happen once even when several
    // threads arrive together.
    static const auto cache = std::make_shared<ImageCache>("default");
    return cache;
}

Concurrency::Task<CacheStoreResult> ImageCache::store(UIKit::UIImagePtr image,
                                                      std::optional<Foundation::Data> original,
                                                      std::string key, ImageLoadOptions options,
                                                      bool toDisk) {
    // Capturing by reference works because the arguments live in this coroutine's frame, which
    // stays suspended until done is resumed. storeImage calls its completion once on each of its
    // paths, and the continuation needs exactly that one resume.
    auto body = [&](Concurrency::UnsafeContinuation<CacheStoreResult> done) {
        storeImage(std::move(image), std::move(original), key, processorOf(options).identifier(),
                   std::nullopt, DefaultCacheSerializer::shared(), options.memoryCacheExpiration, toDisk,
                   ioQueue_, [done](CacheStoreResult result) { done.resume(std::move(result)); });
    };
    co_return co_await Concurrency::withUnsafeContinuation<CacheStoreResult>(std::move(body));
}

Concurrency::Task<std::expected<void, ImageLoadingError>> ImageCache::storeToDisk(
    Foundation::Data data, std::string key, std::string processorIdentifier,
    std::optional<std::string> forcedExtension, std::optional<StorageExpiration> expiration) {
    using Written = std::expected<void, ImageLoadingError>;
    // Passing ioQueue_ for callbacks makes the completion run on the disk queue; a null queue
    // would send it through the main actor.
    auto body = [&](Concurrency::UnsafeContinuation<Written> done) {
        writeToDisk(std::move(data),
                    Write{processedCacheKey(key, processorIdentifier), forcedExtension, expiration}, ioQueue_,
                    [done](Written result) { done.resume(std::move(result)); });
    };
    co_return co_await Concurrency::withUnsafeContinuation<Written>(std::move(body));
}

Concurrency::Task<CacheStoreResult> ImageCache::store(UIKit::UIImagePtr image,
                                                      std::optional<Foundation::Data> original,
                                                      std::string key, std::string processorIdentifier,
                                                      std::optional<std::string> forcedExtension,
                                                      std::shared_ptr<const CacheSerializer> serializer,
                                                      bool toDisk) {
    // The nullopt is the memory expiration: this form takes none from its caller, unlike the one
    // with options.
    auto body = [&](Concurrency::UnsafeContinuation<CacheStoreResult> done) {
        storeImage(std::move(image), std::move(original), key, processorIdentifier,
                   std::move(forcedExtension), std::move(serializer), std::nullopt, toDisk, ioQueue_,
                   [done](CacheStoreResult result) { done.resume(std::move(result)); });
    };
    co_return co_await Concurrency::withUnsafeContinuation<CacheStoreResult>(std::move(body));
}

void ImageCache::store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
                       const ImageLoadOptions& options, bool toDisk, StoreCompletion completion) {
    // The nullptr is the callback queue, which orMain turns into the main actor's executor.
    storeImage(std::move(image), std::move(original), key, processorOf(options).identifier(), std::nullopt,
               DefaultCacheSerializer::shared(), options.memoryCacheExpiration, toDisk, nullptr,
               std::move(completion));
}

void ImageCache::store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
                       std::string processorIdentifier, std::optional<std::string> forcedExtension,
                       std::shared_ptr<const CacheSerializer> serializer, bool toDisk,
                       Concurrency::ExecutorRef callbackQueue, StoreCompletion completion) {
    storeImage(std::move(image), std::move(original), key, processorIdentifier, std::move(forcedExtension),
               std::move(serializer), std::nullopt, toDisk, std::move(callbackQueue), std::move(completion));
}

void ImageCache::storeToDisk(Foundation::Data data, std::string key, std::string processorIdentifier,
                             std::optional<std::string> forcedExtension,
                             std::optional<StorageExpiration> expiration,
                             Concurrency::ExecutorRef callbackQueue, DiskStoreCompletion completion) {
    // The key is joined with the processor identifier here, so writeToDisk takes it as final and
    // must not join it again.
    writeToDisk(std::move(data),
                Write{processedCacheKey(key, processorIdentifier), std::move(forcedExtension), expiration},
                std::move(callbackQueue), std::move(completion));
}

void ImageCache::storeImage(UIKit::UIImagePtr image, std::optional<Foundation::Data> original,
                            const std::string& key, const std::string& processorIdentifier,
                            std::optional<std::string> forcedExtension,
                            std::shared_ptr<const CacheSerializer> serializer,
                            std::optional<StorageExpiration> memoryExpiration, bool toDisk,
                            Concurrency::ExecutorRef callbackQueue, StoreCompletion completion) {
    // Computed before anything is posted: key and processorIdentifier are references that need to
    // last only for this call, while the posted job owns its copy.
    const std::string computed = processedCacheKey(key, processorIdentifier);
    // Memory is filled before the disk job is posted, so retrieveImage can find the image while
    // the write is still waiting.
    memoryStorage_->store(image, computed, memoryExpiration);
    auto queue = orMain(std::move(callbackQueue));
    // A null image ends here too and reports success for the disk part; the job below dereferences
    // the image and relies on this check.
    if (!toDisk || !image) {
        // Posted rather than called directly, so the completion runs on the chosen queue whether
        // or not anything is written.
        queue->post([completion = std::move(completion)] {
            if (completion) completion(CacheStoreResult{{}});
        });
        return;
    }
    // Serialising may encode a PNG, so it runs with the write on the disk queue.
    ioQueue_->post([disk = diskStorage_, image = std::move(image), original = std::move(original),
                    serializer = serializer ? std::move(serializer) : DefaultCacheSerializer::shared(),
                    write = Write{computed, std::move(forcedExtension), std::nullopt}, queue,
                    completion = std::move(completion)]() mutable {
        std::expected<void, ImageLoadingError> written;
        if (auto data = serializer->data(*image, original)) {
            // The write carries no expiration of its own, so the file gets the storage's
            // configured lifetime; the memory expiration has no effect on disk. A bad forced
            // extension comes back as an error here, with the image already in memory.
            written = disk->store(*data, write.key, write.forcedExtension, write.expiration);
        } else {
            written = std::unexpected(
                ImageLoadingError::make(Kind::cannotWriteToFile, "the image has no bytes to write"));
        }
        // The result hops from the disk queue to the callback queue, so a slow completion does not
        // hold up later disk jobs unless both are the same queue.
        queue->post([completion = std::move(completion), written = std::move(written)]() mutable {
            if (completion) completion(CacheStoreResult{std::move(written)});
        });
    });
}

void ImageCache::writeToDisk(Foundation::Data data, Write write, Concurrency::ExecutorRef callbackQueue,
                             DiskStoreCompletion completion) {
    auto queue = orMain(std::move(callbackQueue));
    // Captures the storage and not this, so a waiting write still finishes after the cache is
    // destroyed.
    ioQueue_->post([disk = diskStorage_, data = std::move(data), write = std::move(write), queue,
                    completion = std::move(completion)]() mutable {
        auto written = disk->store(data, write.key, write.forcedExtension, write.expiration);
        queue->post([completion = std::move(completion), written = std::move(written)]() mutable {
            if (completion) completion(std::move(written));
        });
    });
}

Concurrency::Task<ImageCache::Retrieved> ImageCache::retrieveImage(std::string key,
                                                                   ImageLoadOptions options) {
    const std::string computed = processedCacheKey(key, processorOf(options).identifier());
    // A hit in memory returns without touching the disk queue, and so leaves the file's expiry as
    // it was.
    if (auto image = memoryStorage_->value(computed)) co_return image;
    auto reading = readImage(diskStorage_, computed);
    auto image = co_await Concurrency::runOn(ioQueue_, std::move(reading));
    // Checks for both an error and a null image, so only a real image enters memory. A miss or an
    // error goes back to the caller unchanged.
    if (image && *image) memoryStorage_->store(*image, computed, options.memoryCacheExpiration);
    co_return image;
}

// Removes the result of one processor; images of the same key made by other processors stay. The
// disk part runs on the calling thread, and its error is dropped because this method returns
// nothing.
void ImageCache::removeImage(const std::string& key, const std::string& processorIdentifier) {
    const std::string computed = processedCacheKey(key, processorIdentifier);
    memoryStorage_->remove(computed);
    (void)diskStorage_->remove(computed);
}

// Files stay, so a later retrieveImage can fill memory again from disk.
void ImageCache::clearMemoryCache() {
    memoryStorage_->removeAll();
}

// Runs on the calling thread and waits for the storage's lock. Images in memory stay and are still
// served.
std::expected<void, ImageLoadingError> ImageCache::clearDiskCache() {
    return diskStorage_->removeAll();
}

}  // namespace ImageLoading
