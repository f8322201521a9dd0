/*
 * Stores images in the default cache's storage, but asks allowsStore() before each write. A
 * refusal is not reported as an error: depending on the overload, the write is skipped with a
 * successful result, or passed to the base cache with the disk part turned off. The callback
 * overloads only forward to the three named functions at the end, which hold the actual decision.
 * The coroutine overloads decide for themselves.
 */
#include "src/foundation/ImageLoading/EtagImageCache.hpp"

using ImageLoading::CacheStoreResult;
using ImageLoading::ImageCache;
using ImageLoading::ImageLoadingError;
using ImageLoading::StorageExpiration;

// Takes over the default cache's memory and disk storage instead of creating its own, so both
// caches work on the same entries. The predicate is the only thing this class adds.
EtagImageCache::EtagImageCache(std::function<bool()> shouldStore)
    : ImageCache(ImageCache::defaultCache()->memoryStorage(), ImageCache::defaultCache()->diskStorage()),
      shouldStore(std::move(shouldStore)) {}

// All parameters are taken by value, so they live in the coroutine frame and stay valid across the
// await.
Concurrency::Task<CacheStoreResult> EtagImageCache::store(UIKit::UIImagePtr image,
                                                          std::optional<Foundation::Data> original, std::string key,
                                                          ImageLoading::ImageLoadOptions options, bool toDisk) {
    // A refusal ends here with an empty result and never reaches the base, so memory is not
    // written either. The overload with a processor identifier differs: it still calls the base.
    if (!allowsStore()) co_return CacheStoreResult{{}};
    // The ImageCache:: qualifier is essential. A plain store() would find this class's own
    // overload and call itself without end.
    auto storing = ImageCache::store(std::move(image), std::move(original), std::move(key), std::move(options), toDisk);
    co_return co_await std::move(storing);
}

Concurrency::Task<std::expected<void, ImageLoadingError>> EtagImageCache::storeToDisk(
    Foundation::Data data, std::string key, std::string processorIdentifier, std::optional<std::string> forcedExtension,
    std::optional<StorageExpiration> expiration) {
    // A default-constructed expected<void> counts as success, so the caller cannot tell a skipped
    // write from a finished one.
    if (!allowsStore()) co_return std::expected<void, ImageLoadingError>();
    auto storing = ImageCache::storeToDisk(std::move(data), std::move(key), std::move(processorIdentifier),
                                           std::move(forcedExtension), expiration);
    // A failure from the base passes through unchanged.
    co_return co_await std::move(storing);
}

Concurrency::Task<CacheStoreResult> EtagImageCache::store(UIKit::UIImagePtr image,
                                                          std::optional<Foundation::Data> original, std::string key,
                                                          std::string processorIdentifier,
                                                          std::optional<std::string> forcedExtension,
                                                          std::shared_ptr<const ImageLoading::CacheSerializer> serializer,
                                                          bool toDisk) {
    // Asked even when toDisk is false, because the call stands on its own line and not behind the
    // &&. The predicate therefore runs once for every store.
    const bool allowed = allowsStore();
    // The disk is written only if both agree: toDisk true with a refusal gives false, and so does
    // toDisk false with permission. The base is called either way, with only this flag changed.
    const bool disk = toDisk && allowed;
    auto storing = ImageCache::store(std::move(image), std::move(original), std::move(key),
                                     std::move(processorIdentifier), std::move(forcedExtension), std::move(serializer),
                                     disk);
    co_return co_await std::move(storing);
}

// No check here, since storeWithOptions() makes it; adding one would run the predicate twice.
void EtagImageCache::store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
                           const ImageLoading::ImageLoadOptions& options, bool toDisk, StoreCompletion completion) {
    storeWithOptions(std::move(image), std::move(original), std::move(key), options, toDisk, std::move(completion));
}

void EtagImageCache::store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
                           std::string processorIdentifier, std::optional<std::string> forcedExtension,
                           std::shared_ptr<const ImageLoading::CacheSerializer> serializer, bool toDisk,
                           Concurrency::ExecutorRef callbackQueue, StoreCompletion completion) {
    storeWithProcessorIdentifier(std::move(image), std::move(original), std::move(key), std::move(processorIdentifier),
                                 std::move(forcedExtension), std::move(serializer), toDisk, std::move(callbackQueue),
                                 std::move(completion));
}

// The argument order matches storeToDiskWithExpiration(), which swaps the expiration when storing
// is refused.
void EtagImageCache::storeToDisk(Foundation::Data data, std::string key, std::string processorIdentifier,
                                 std::optional<std::string> forcedExtension, std::optional<StorageExpiration> expiration,
                                 Concurrency::ExecutorRef callbackQueue, DiskStoreCompletion completion) {
    storeToDiskWithExpiration(std::move(data), std::move(key), std::move(processorIdentifier),
                              std::move(forcedExtension), expiration, std::move(callbackQueue), std::move(completion));
}

void EtagImageCache::storeWithOptions(UIKit::UIImagePtr image, std::optional<Foundation::Data> original,
                                      std::string key, const ImageLoading::ImageLoadOptions& options, bool toDisk,
                                      StoreCompletion completion) {
    const bool allowed = allowsStore();
    const bool disk = toDisk && allowed;
    // The completion goes to the base in both cases, so a refusal needs no separate callback path
    // here.
    ImageCache::store(std::move(image), std::move(original), std::move(key), options, disk, std::move(completion));
}

void EtagImageCache::storeToDiskWithExpiration(Foundation::Data data, std::string key, std::string processorIdentifier,
                                               std::optional<std::string> forcedExtension,
                                               std::optional<StorageExpiration> expiration,
                                               Concurrency::ExecutorRef callbackQueue, DiskStoreCompletion completion) {
    // An expired expiration writes nothing.
    const auto lifetime = allowsStore() ? expiration : std::optional(StorageExpiration::expired());
    // There is no toDisk flag to clear on this path, so the refusal travels as the lifetime. When
    // storing is allowed, the caller's expiration goes on as given, including an absent one.
    // Calling the base even on refusal leaves it in charge of the completion and its callback
    // queue.
    ImageCache::storeToDisk(std::move(data), std::move(key), std::move(processorIdentifier), std::move(forcedExtension),
                            lifetime, std::move(callbackQueue), std::move(completion));
}

void EtagImageCache::storeWithProcessorIdentifier(UIKit::UIImagePtr image, std::optional<Foundation::Data> original,
                                                  std::string key, std::string processorIdentifier,
                                                  std::optional<std::string> forcedExtension,
                                                  std::shared_ptr<const ImageLoading::CacheSerializer> serializer,
                                                  bool toDisk, Concurrency::ExecutorRef callbackQueue,
                                                  StoreCompletion completion) {
    // The same rule as the coroutine overload with a processor identifier, so both forms treat a
    // refusal alike.
    const bool allowed = allowsStore();
    const bool disk = toDisk && allowed;
    ImageCache::store(std::move(image), std::move(original), std::move(key), std::move(processorIdentifier),
                      std::move(forcedExtension), std::move(serializer), disk, std::move(callbackQueue),
                      std::move(completion));
}
