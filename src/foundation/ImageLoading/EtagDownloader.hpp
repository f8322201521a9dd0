#pragma once

#include "platform/imageloading/ImageDownloader.hpp"
#include "src/foundation/ImageLoading/ETagDownloaderDelegate.hpp"

#include <memory>
#include <string>

// The downloader of one entity-tag load (private to setEtagImage). It owns its delegate, which
// stores each fresh tag under the entity-tag key.
class EtagDownloader final : public ImageLoading::ImageDownloader {
public:
    static constexpr const char* downloaderName = "vt_etag_downloader";

    EtagDownloader(std::string cacheKey, std::string etagKey);

    std::string cacheKey;
    // Held here; the base holds it only weakly as its delegate.
    std::shared_ptr<ETagDownloaderDelegate> _delegate;
};
