#pragma once

#include "platform/concurrency/Executor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/imageloading/ImageDownloaderDelegate.hpp"
#include "platform/imageloading/ImageLoadOptions.hpp"
#include "platform/imageloading/ImageLoadingError.hpp"
#include "platform/imageloading/ImageLoadingResult.hpp"

#include <expected>
#include <memory>
#include <string>

namespace Net {
class Session;
}

namespace ImageLoading {

// Downloads images over HTTP(S) and processes the bytes. Subclasses give it a delegate; downloads
// run on the downloader's own serial queue, where the delegate hooks, the request modifier and the
// processor are called.
class ImageDownloader {
  public:
    using Result = std::expected<ImageLoadingResult, ImageLoadingError>;

    explicit ImageDownloader(std::string name);
    virtual ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    static const std::shared_ptr<ImageDownloader>& defaultDownloader();

    const std::string& name() const { return name_; }

    // Seconds without any byte moving before a download fails.
    double downloadTimeout = 15;
    // Not owned: whoever sets it keeps it alive. Without one the default hooks run.
    std::weak_ptr<ImageDownloaderDelegate> delegate;

    // A GET of the address, changed by the options' request modifier, then the delegate's hooks and
    // the options' processor. Cancelling the calling task cancels the request. Resumes on the
    // caller's executor; the downloader must outlive the call.
    Concurrency::Task<Result> downloadImage(Foundation::URL url, ImageLoadOptions options);

  private:
    Concurrency::Task<Result> download(Foundation::URL url, ImageLoadOptions options);

    std::string name_;
    Concurrency::ExecutorRef queue_;
    std::unique_ptr<Net::Session> session_;
};

}  // namespace ImageLoading
