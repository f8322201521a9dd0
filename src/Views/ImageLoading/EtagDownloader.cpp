/*
 * Wires the delegate to a small locked record of the received tag, which storeReceivedEtag later
 * reads and writes to the key-value store.
 */
#include "src/Views/ImageLoading/EtagDownloader.hpp"

#include "src/storage/AppMMKVEngine.hpp"

#include <cstdint>
#include <span>

EtagDownloader::EtagDownloader(std::string cacheKey, std::string etagKey)
    : ImageLoading::ImageDownloader(downloaderName),
      cacheKey(std::move(cacheKey)),
      etagKey_(std::move(etagKey)) {
    // The callback shares the record instead of holding this, so it stays valid even if it
    // outlives the downloader.
    auto onGetEtag = [received = received_](const std::string& etag) {
        const std::lock_guard lock(received->mutex);
        received->etag = etag;
    };
    // The member, because the parameter of the same name has been moved from.
    _delegate = std::make_shared<ETagDownloaderDelegate>(std::move(onGetEtag), this->cacheKey);
    delegate = _delegate;
}

void EtagDownloader::storeReceivedEtag() const {
    std::optional<std::string> etag;
    {
        const std::lock_guard lock(received_->mutex);
        etag = received_->etag;
    }
    if (!etag || !Foundation::isValidUTF8(*etag)) return;
    AppMMKVEngine::shared().set(etagKey_,
                                std::span(reinterpret_cast<const std::uint8_t*>(etag->data()), etag->size()));
}
