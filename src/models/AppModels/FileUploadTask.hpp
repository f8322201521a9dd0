#pragma once

// The running upload of a file; built by the upload endpoint. Only its cancellation is needed here.
// The account's facade names it Api::FileUploadTask; it is declared here, below the facade's
// layer, because a nested class cannot be declared ahead of the class that holds it.
class FileUploadTask {
public:
    virtual ~FileUploadTask() = default;
    // Cancels the task that runs the upload and, when it exists, the upload request.
    virtual void cancel() = 0;
};
