#include "src/foundation/ImageLoading/EtagDownloader.hpp"

#include "src/storage/AppMMKVEngine.hpp"

#include <cstdint>
#include <span>

namespace {

void storeEtag(const std::string& etagKey, const std::string& etag) {
    // Stored raw (not JSON), as its UTF-8 bytes; a tag that is not UTF-8 text is not kept.
    if (!Foundation::isValidUTF8(etag)) return;
    AppMMKVEngine::shared().set(etagKey, std::span(reinterpret_cast<const std::uint8_t*>(etag.data()), etag.size()));
}

}  // namespace

EtagDownloader::EtagDownloader(std::string cacheKey, std::string etagKey)
    : ImageLoading::ImageDownloader(downloaderName), cacheKey(std::move(cacheKey)) {
    auto onGetEtag = [etagKey = std::move(etagKey)](const std::string& etag) { storeEtag(etagKey, etag); };
    _delegate = std::make_shared<ETagDownloaderDelegate>(std::move(onGetEtag), this->cacheKey);
    delegate = _delegate;
}
