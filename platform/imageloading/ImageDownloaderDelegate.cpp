/*
 * The pass-through behaviour a delegate inherits: responses go on, 2xx statuses pass, and the body
 * travels from the task hook through the per-address hook, so overriding either one is enough to
 * change the bytes.
 */
#include "platform/imageloading/ImageDownloaderDelegate.hpp"

namespace ImageLoading {

Concurrency::Task<ImageDownloaderDelegate::ResponseDisposition> ImageDownloaderDelegate::didReceiveResponse(
    ImageDownloader&, Net::HTTPURLResponse) {
    co_return ResponseDisposition::allow;
}

bool ImageDownloaderDelegate::isValidStatusCode(long code, ImageDownloader&) {
    return code >= 200 && code < 300;
}

// An empty body comes back as a present value of zero bytes, which is not the same as nothing.
std::optional<Foundation::Data> ImageDownloaderDelegate::didDownloadForURL(ImageDownloader&,
                                                                           const Foundation::Data& data,
                                                                           const Foundation::URL&) {
    return data;
}

// Once this is overridden, the per-address hook runs only if the override calls it.
std::optional<Foundation::Data> ImageDownloaderDelegate::didDownloadWithTask(ImageDownloader& downloader,
                                                                             const Foundation::Data& data,
                                                                             const DownloadTask& task) {
    return didDownloadForURL(downloader, data, task.url());
}

}  // namespace ImageLoading
