#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/imageloading/ImageDownloaderDelegate.hpp"

#include <functional>
#include <optional>
#include <string>

// The hooks of one entity-tag download (private to setEtagImage). The request modifier hands over the
// cached bytes before the request, the response hook notes a 304, and the data hook then gives the
// cached bytes in place of the empty 304 body. The fields are plain: one download writes and reads
// them in that order, on the downloader's queue.
class ETagDownloaderDelegate final : public ImageLoading::ImageDownloaderDelegate {
  public:
    ETagDownloaderDelegate(std::function<void(const std::string&)> onGetEtag, std::string cacheKey)
        : onGetEtag(std::move(onGetEtag)), cacheKey(std::move(cacheKey)) {}

    // Called with the tag of a fresh (non-304) response.
    std::function<void(const std::string&)> onGetEtag;
    std::string cacheKey;
    bool etagMatched = false;
    std::optional<Foundation::Data> imageCacheData;

    Concurrency::Task<ResponseDisposition> didReceiveResponse(ImageLoading::ImageDownloader& downloader,
                                                              Net::HTTPURLResponse response) override;
    // 200 up to 400: a 304 is not an error.
    bool isValidStatusCode(long code, ImageLoading::ImageDownloader& downloader) override;
    std::optional<Foundation::Data> didDownloadForURL(ImageLoading::ImageDownloader& downloader,
                                                      const Foundation::Data& data,
                                                      const Foundation::URL& url) override;
    std::optional<Foundation::Data> didDownloadWithTask(ImageLoading::ImageDownloader& downloader,
                                                        const Foundation::Data& data,
                                                        const ImageLoading::DownloadTask& task) override;
};
