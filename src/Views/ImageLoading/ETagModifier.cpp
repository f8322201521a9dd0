/*
 * Checks for a tag first, then for the bytes on disk, and sends the plain request at the first one
 * missing.
 */
#include "src/Views/ImageLoading/ETagModifier.hpp"

#include "platform/imageloading/ImageCache.hpp"

Concurrency::Task<Net::URLRequest> ETagModifier::modified(Net::URLRequest request) {
    if (!etag) co_return request;
    // The read renews the entry's expiry, as an access does.
    auto cached = ImageLoading::ImageCache::defaultCache()->diskStorage()->value(imageCacheKey);
    if (!cached || !*cached) co_return request;
    // The bytes go over before the request leaves, so a 304 finds them ready.
    if (setImageCacheToDownloader) setImageCacheToDownloader(std::move(**cached));
    auto conditional = request;
    conditional.headers.update("If-None-Match", *etag);
    co_return conditional;
}
