/*
 * Forwards cancellation to the shared network request; without a request, cancel() does nothing
 * and isCancelled() is false.
 */
#include "platform/imageloading/DownloadTask.hpp"

#include "platform/net/Request.hpp"

namespace ImageLoading {

void DownloadTask::cancel() const {
    if (request_) request_->cancel();
}

bool DownloadTask::isCancelled() const {
    return request_ && request_->isCancelled();
}

}  // namespace ImageLoading
