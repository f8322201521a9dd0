#pragma once

namespace Api {
// The running upload of a file; built by the upload endpoint. Only its cancellation is needed here.
class FileUploadTask {
public:
    virtual ~FileUploadTask() = default;
    // Cancels the task that runs the upload and, when it exists, the upload request.
    virtual void cancel() = 0;
};
}  // namespace Api
