#pragma once

#include "platform/foundation/URL.hpp"

#include <memory>
#include <utility>

namespace Net {
class Request;
}

namespace ImageLoading {

// The running request of one image download. Copies share it; cancel() works from any thread.
class DownloadTask {
  public:
    DownloadTask(Foundation::URL url, std::shared_ptr<Net::Request> request)
        : url_(std::move(url)), request_(std::move(request)) {}

    // The address the download was asked for (before any redirect).
    const Foundation::URL& url() const { return url_; }
    void cancel() const;
    bool isCancelled() const;

  private:
    Foundation::URL url_;
    std::shared_ptr<Net::Request> request_;
};

}  // namespace ImageLoading
