/*
 * Assembles one load from four cooperating parts: the modifier makes the request conditional, the
 * downloader's delegate learns of a 304, the cache asks that delegate before storing, and the
 * final handler saves the new tag. The closures joining them hold the downloader weakly, so none
 * of them extends its life.
 */
#include "src/Views/ImageLoading/UIImageViewEtag.hpp"

#include "src/Markdown/UnicodeText.hpp"
#include "src/Views/ImageLoading/ETagModifier.hpp"
#include "src/Views/ImageLoading/EtagDownloader.hpp"
#include "src/Views/ImageLoading/EtagImageCache.hpp"
#include "src/storage/AppMMKVEngine.hpp"

#include <string_view>

namespace {

// Tags are stored as raw bytes, so they are repaired into valid UTF-8 before use as text. No entry
// gives nullopt, which makes the request unconditional.
std::optional<std::string> storedEtag(const std::string& etagKey) {
    const auto bytes = AppMMKVEngine::shared().data(etagKey);
    if (!bytes) return std::nullopt;
    return UnicodeText::repairedUTF8(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace

std::string etagCacheKey(const Foundation::URL& url) {
    return "etag-cache-key-" + url.absoluteString();
}

void setEtagImage(const std::shared_ptr<UIKit::UIImageView>& imageView, const Foundation::URL& url,
                  UIKit::UIImagePtr placeholder) {
    setEtagImage(imageView, url, std::move(placeholder), nullptr);
}

void setEtagImage(const std::shared_ptr<UIKit::UIImageView>& imageView, const Foundation::URL& url,
                  UIKit::UIImagePtr placeholder, ImageLoading::ImageViewCompletion completion) {
    const ImageLoading::ImageResource resource(url);
    const std::string etagKey = etagCacheKey(url);
    auto etag = storedEtag(etagKey);

    // The downloader and the modifier get the same image key; the tag lives under its own prefixed
    // key.
    auto downloader = std::make_shared<EtagDownloader>(resource.cacheKey, etagKey);
    const std::weak_ptr<EtagDownloader> weakDownloader = downloader;
    auto shouldStore = [weakDownloader] {
        const auto held = weakDownloader.lock();
        // With the downloader gone there is no 304 to respect, so storing is allowed.
        if (!held || !held->_delegate) return true;
        return !held->_delegate->etagMatched;
    };
    auto setImageCacheToDownloader = [weakDownloader](Foundation::Data data) {
        const auto held = weakDownloader.lock();
        if (held && held->_delegate) held->_delegate->imageCacheData = std::move(data);
    };

    ImageLoading::ImageLoadOptions options;
    // Without this, a cached image could be shown with no request to the server.
    options.forceRefresh = true;
    options.downloader = downloader;
    options.requestModifier = std::make_shared<ETagModifier>(std::move(etag), resource.cacheKey,
                                                             std::move(setImageCacheToDownloader));
    const auto cache = std::make_shared<EtagImageCache>(std::move(shouldStore));
    options.targetCache = cache;
    // Keeps the image out of the memory cache; the modifier reads the disk entry.
    options.memoryCacheExpiration = ImageLoading::StorageExpiration::expired();
    // Runs once the image is stored: a new tag is kept only beside the bytes it belongs to.
    auto finished = [weakDownloader, weakCache = std::weak_ptr(cache), completion = std::move(completion)](
                        std::expected<UIKit::UIImagePtr, ImageLoading::ImageLoadingError> result) {
        const auto held = weakDownloader.lock();
        const auto target = weakCache.lock();
        // All conditions must hold: a failed load or a failed disk write leaves the earlier tag in
        // place.
        if (held && target && result && !target->diskStoreFailed()) held->storeReceivedEtag();
        if (completion) completion(std::move(result));
    };
    ImageLoading::setImage(imageView, resource, std::move(placeholder), std::move(options),
                           std::move(finished));
}
