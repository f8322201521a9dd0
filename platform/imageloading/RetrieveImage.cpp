/*
 * Chains cache lookup, download and store in one coroutine, where a cached image ends the work
 * early and a failed download returns its error before anything is stored.
 */
#include "platform/imageloading/RetrieveImage.hpp"

#include "platform/concurrency/Continuation.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/imageloading/ImageCache.hpp"
#include "platform/imageloading/ImageDownloader.hpp"

namespace ImageLoading {

Concurrency::Task<std::expected<UIKit::UIImagePtr, ImageLoadingError>> retrieveImage(
    ImageResource resource, ImageLoadOptions options) {
    const auto cache = options.targetCache ? options.targetCache : ImageCache::defaultCache();
    const auto downloader = options.downloader ? options.downloader : ImageDownloader::defaultDownloader();
    if (!options.forceRefresh) {
        auto looking = cache->retrieveImage(resource.cacheKey, options);
        auto cached = co_await std::move(looking);
        // A failed lookup is treated like a miss: its error is dropped and the download goes
        // ahead.
        if (cached && *cached) co_return *cached;
    }
    auto downloading = downloader->downloadImage(resource.downloadURL, options);
    auto downloadedResult = co_await std::move(downloading);
    auto downloaded = VT_CO_TRY(std::move(downloadedResult));

    // The image is handed back once the cache holds it, so that whoever sees it can also find it.
    auto image = downloaded.image;
    // Capturing by reference works because these locals live in the coroutine's frame, which stays
    // suspended until the store's callback resumes it. The callback copies the continuation, as it
    // may outlive this lambda's call.
    auto storing = [&](Concurrency::UnsafeContinuation<CacheStoreResult> done) {
        cache->store(downloaded.image, std::move(downloaded.originalData), resource.cacheKey, options, true,
                     [done](CacheStoreResult result) { done.resume(std::move(result)); });
    };
    // The store's result is ignored, so an image that could not be written is still returned.
    co_await Concurrency::withUnsafeContinuation<CacheStoreResult>(std::move(storing));
    co_return image;
}

}  // namespace ImageLoading
