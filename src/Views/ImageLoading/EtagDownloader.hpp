#pragma once

#include "platform/imageloading/ImageDownloader.hpp"
#include "src/Views/ImageLoading/ETagDownloaderDelegate.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The downloader of one entity-tag load (private to setEtagImage). It owns its delegate, whose
// onGetEtag hands it each fresh tag. The tag reaches the key-value store only once the image of
// that response is on disk (storeReceivedEtag): a tag stored beside older bytes would let a later
// 304 show the older image.
class EtagDownloader final : public ImageLoading::ImageDownloader {
  public:
    static constexpr const char* downloaderName = "vt_etag_downloader";

    EtagDownloader(std::string cacheKey, std::string etagKey);

    std::string cacheKey;
    // Held here; the base holds it only weakly as its delegate.
    std::shared_ptr<ETagDownloaderDelegate> _delegate;

    // Stores the tag of this download's fresh response, raw, under the entity-tag key, replacing an
    // earlier one; nothing when none came. A tag that is not UTF-8 text is not kept.
    void storeReceivedEtag() const;

  private:
    struct Received {
        std::mutex mutex;
        std::optional<std::string> etag;
    };
    std::string etagKey_;
    std::shared_ptr<Received> received_ = std::make_shared<Received>();
};
