#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/imageloading/DownloadTask.hpp"
#include "platform/net/URLRequest.hpp"

#include <functional>
#include <optional>

namespace ImageLoading {

// Changes an image request before it goes out, asynchronously, off the main thread.
class AsyncRequestModifier {
  public:
    using DownloadTaskStarted = std::function<void(std::optional<DownloadTask>)>;

    virtual ~AsyncRequestModifier() = default;
    // The request to send: the one given, or a changed copy of it.
    virtual Concurrency::Task<Net::URLRequest> modified(Net::URLRequest request) = 0;

    // Told the download task once the request has started; empty when nobody listens.
    DownloadTaskStarted onDownloadTaskStarted;
};

}  // namespace ImageLoading
