/*
 * Lets an image download reuse cached bytes when the server answers that they are still current.
 * The response step records a match or passes on the new tag, and the later data step uses that
 * record to choose between the cached and the downloaded bytes.
 */
#include "src/Views/ImageLoading/ETagDownloaderDelegate.hpp"

Concurrency::Task<ETagDownloaderDelegate::ResponseDisposition> ETagDownloaderDelegate::didReceiveResponse(
    ImageLoading::ImageDownloader&, Net::HTTPURLResponse response) {
    // Status 304 means "not modified" and carries no body, so the image has to come from the
    // cache.
    if (response.statusCode == 304) {
        etagMatched = true;
    } else if (const auto etag = response.value("Etag")) {
        if (onGetEtag) onGetEtag(*etag);
    }
    co_return ResponseDisposition::allow;
}

bool ETagDownloaderDelegate::isValidStatusCode(long code, ImageLoading::ImageDownloader&) {
    // The range reaches past 299 so that a 304 counts as valid rather than as a failed download.
    return code >= 200 && code < 400;
}

std::optional<Foundation::Data> ETagDownloaderDelegate::didDownloadForURL(ImageLoading::ImageDownloader&,
                                                                          const Foundation::Data& data,
                                                                          const Foundation::URL&) {
    if (etagMatched) return imageCacheData;
    return data;
}

std::optional<Foundation::Data> ETagDownloaderDelegate::didDownloadWithTask(
    ImageLoading::ImageDownloader& downloader, const Foundation::Data& data,
    const ImageLoading::DownloadTask& task) {
    // Both completion paths share one choice, so they cannot disagree.
    return didDownloadForURL(downloader, data, task.url());
}
