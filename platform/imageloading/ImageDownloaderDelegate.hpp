#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/imageloading/DownloadTask.hpp"
#include "platform/net/HTTPURLResponse.hpp"

#include <optional>

namespace ImageLoading {

class ImageDownloader;

// The hooks of an image download, called off the main thread in this order: the response head, the
// status check, then the data hook with the whole body. Each has a default; override what you need.
class ImageDownloaderDelegate {
  public:
    enum class ResponseDisposition { allow, cancel };

    virtual ~ImageDownloaderDelegate() = default;

    // The head of the response has arrived. Default: go on.
    virtual Concurrency::Task<ResponseDisposition> didReceiveResponse(ImageDownloader& downloader,
                                                                      Net::HTTPURLResponse response);
    // Whether the status counts as a success. Default: 200 to 299.
    virtual bool isValidStatusCode(long code, ImageDownloader& downloader);
    // The body for an address; what is returned is processed in its place, nothing fails the load.
    // Default: the bytes unchanged.
    virtual std::optional<Foundation::Data> didDownloadForURL(ImageDownloader& downloader,
                                                              const Foundation::Data& data,
                                                              const Foundation::URL& url);
    // The body of a task, which the downloader calls. Default: the per-address hook.
    virtual std::optional<Foundation::Data> didDownloadWithTask(ImageDownloader& downloader,
                                                                const Foundation::Data& data,
                                                                const DownloadTask& task);
};

}  // namespace ImageLoading
