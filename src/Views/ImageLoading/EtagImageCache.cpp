/*
 * Puts a yes-or-no question in front of each way of storing an image, and remembers whether any
 * store failed to reach the disk. The coroutine stores answer a refusal themselves or pass it on
 * as a cleared disk flag. The stores with completion handlers forward to virtual bodies that
 * always call the base, so the base still handles the completion when the disk is refused. The
 * failure flag is only ever raised, never lowered, so one cache object should serve one load.
 */
#include "src/Views/ImageLoading/EtagImageCache.hpp"

using ImageLoading::CacheStoreResult;
using ImageLoading::ImageCache;
using ImageLoading::ImageLoadingError;
using ImageLoading::StorageExpiration;

// The base is built on the default cache's own storage objects, so no second memory or disk store
// comes into being and other loads see what is written here.
EtagImageCache::EtagImageCache(std::function<bool()> shouldStore)
    : ImageCache(ImageCache::defaultCache()->memoryStorage(), ImageCache::defaultCache()->diskStorage()),
      shouldStore(std::move(shouldStore)) {}

// A refusal returns before the base is called, so this path skips memory as well as disk. The
// failure flag stays as it was, because a refused store is not a failed one.
Concurrency::Task<CacheStoreResult> EtagImageCache::store(UIKit::UIImagePtr image,
                                                          std::optional<Foundation::Data> original,
                                                          std::string key,
                                                          ImageLoading::ImageLoadOptions options,
                                                          bool toDisk) {
    if (!allowsStore()) co_return CacheStoreResult{{}};
    auto storing =
        ImageCache::store(std::move(image), std::move(original), std::move(key), std::move(options), toDisk);
    auto stored = co_await std::move(storing);
    // Raised before the result is returned, so whoever awaited this store can already read it
    // through diskStoreFailed.
    if (!stored.diskCacheResult) *diskStoreFailed_ = true;
    co_return stored;
}

// A refusal is reported as success with nothing written: the caller has no error to handle, and
// the bytes on disk stay in place.
Concurrency::Task<std::expected<void, ImageLoadingError>> EtagImageCache::storeToDisk(
    Foundation::Data data, std::string key, std::string processorIdentifier,
    std::optional<std::string> forcedExtension, std::optional<StorageExpiration> expiration) {
    if (!allowsStore()) co_return std::expected<void, ImageLoadingError>();
    auto storing = ImageCache::storeToDisk(std::move(data), std::move(key), std::move(processorIdentifier),
                                           std::move(forcedExtension), expiration);
    auto written = co_await std::move(storing);
    if (!written) *diskStoreFailed_ = true;
    co_return written;
}

// Unlike the store that takes options, this one calls the base even when refused and only turns
// the disk part off. With toDisk true and a 304, disk becomes false; with toDisk false it is false
// whatever the answer.
Concurrency::Task<CacheStoreResult> EtagImageCache::store(
    UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
    std::string processorIdentifier, std::optional<std::string> forcedExtension,
    std::shared_ptr<const ImageLoading::CacheSerializer> serializer, bool toDisk) {
    const bool allowed = allowsStore();
    const bool disk = toDisk && allowed;
    auto storing = ImageCache::store(std::move(image), std::move(original), std::move(key),
                                     std::move(processorIdentifier), std::move(forcedExtension),
                                     std::move(serializer), disk);
    auto stored = co_await std::move(storing);
    if (!stored.diskCacheResult) *diskStoreFailed_ = true;
    co_return stored;
}

// Forwards to storeWithOptions, so a subclass changes that body and leaves this overload alone.
void EtagImageCache::store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
                           const ImageLoading::ImageLoadOptions& options, bool toDisk,
                           StoreCompletion completion) {
    storeWithOptions(std::move(image), std::move(original), std::move(key), options, toDisk,
                     std::move(completion));
}

// Forwards unchanged; the question to shouldStore and the noting of failures happen in
// storeWithProcessorIdentifier.
void EtagImageCache::store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
                           std::string processorIdentifier, std::optional<std::string> forcedExtension,
                           std::shared_ptr<const ImageLoading::CacheSerializer> serializer, bool toDisk,
                           Concurrency::ExecutorRef callbackQueue, StoreCompletion completion) {
    storeWithProcessorIdentifier(std::move(image), std::move(original), std::move(key),
                                 std::move(processorIdentifier), std::move(forcedExtension),
                                 std::move(serializer), toDisk, std::move(callbackQueue),
                                 std::move(completion));
}

// Forwards unchanged to storeToDiskWithExpiration, which decides the lifetime.
void EtagImageCache::storeToDisk(Foundation::Data data, std::string key, std::string processorIdentifier,
                                 std::optional<std::string> forcedExtension,
                                 std::optional<StorageExpiration> expiration,
                                 Concurrency::ExecutorRef callbackQueue, DiskStoreCompletion completion) {
    storeToDiskWithExpiration(std::move(data), std::move(key), std::move(processorIdentifier),
                              std::move(forcedExtension), expiration, std::move(callbackQueue),
                              std::move(completion));
}

// shouldStore is asked when the store is requested, not when the write happens, so the server's
// answer must be known by then. A refusal only clears the disk flag, and the completion still goes
// to the base.
void EtagImageCache::storeWithOptions(UIKit::UIImagePtr image, std::optional<Foundation::Data> original,
                                      std::string key, const ImageLoading::ImageLoadOptions& options,
                                      bool toDisk, StoreCompletion completion) {
    const bool allowed = allowsStore();
    const bool disk = toDisk && allowed;
    ImageCache::store(std::move(image), std::move(original), std::move(key), options, disk,
                      noting(std::move(completion)));
}

// This base call has no disk flag to clear, so a refusal is expressed through the lifetime
// instead. When the store is allowed, the caller's expiration passes through, including an empty
// one.
void EtagImageCache::storeToDiskWithExpiration(Foundation::Data data, std::string key,
                                               std::string processorIdentifier,
                                               std::optional<std::string> forcedExtension,
                                               std::optional<StorageExpiration> expiration,
                                               Concurrency::ExecutorRef callbackQueue,
                                               DiskStoreCompletion completion) {
    // An expired expiration writes nothing.
    const auto lifetime = allowsStore() ? expiration : std::optional(StorageExpiration::expired());
    ImageCache::storeToDisk(std::move(data), std::move(key), std::move(processorIdentifier),
                            std::move(forcedExtension), lifetime, std::move(callbackQueue),
                            notingDisk(std::move(completion)));
}

// Follows the same rule as storeWithOptions, with the processor, serializer and callback queue
// spelled out by the caller.
void EtagImageCache::storeWithProcessorIdentifier(
    UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
    std::string processorIdentifier, std::optional<std::string> forcedExtension,
    std::shared_ptr<const ImageLoading::CacheSerializer> serializer, bool toDisk,
    Concurrency::ExecutorRef callbackQueue, StoreCompletion completion) {
    const bool allowed = allowsStore();
    const bool disk = toDisk && allowed;
    ImageCache::store(std::move(image), std::move(original), std::move(key), std::move(processorIdentifier),
                      std::move(forcedExtension), std::move(serializer), disk, std::move(callbackQueue),
                      noting(std::move(completion)));
}

// Wraps a completion so that a disk failure raises the flag first and the caller's completion runs
// second; a completion that asks diskStoreFailed therefore sees its own store's outcome. The
// wrapper shares ownership of the flag, so it can still run after this cache is gone. An empty
// completion is allowed, and the failure is noted all the same.
ImageCache::StoreCompletion EtagImageCache::noting(StoreCompletion completion) const {
    return [failed = diskStoreFailed_, completion = std::move(completion)](CacheStoreResult result) {
        if (!result.diskCacheResult) *failed = true;
        if (completion) completion(std::move(result));
    };
}

// The counterpart of noting for disk-only stores, whose result is itself the disk outcome. It
// keeps the same order: flag first, then the completion if there is one.
ImageCache::DiskStoreCompletion EtagImageCache::notingDisk(DiskStoreCompletion completion) const {
    return [failed = diskStoreFailed_,
            completion = std::move(completion)](std::expected<void, ImageLoadingError> result) {
        if (!result) *failed = true;
        if (completion) completion(std::move(result));
    };
}
