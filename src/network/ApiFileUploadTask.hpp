#pragma once

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/net/Request.hpp"
#include "src/models/AppModels/FileUploadTask.hpp"

#include <expected>
#include <memory>
#include <optional>

// The handle of one upload (Api::FileUploadTask): the task that builds the request, and the request
// once built. Main actor.
class ApiFileUploadTask final : public FileUploadTask {
  public:
    using Built = std::expected<std::shared_ptr<Net::UploadRequest>, Concurrency::CancellationError>;

    // Set before the upload is handed out; never cleared.
    std::optional<Concurrency::TaskHandle<Built>> task;
    // Set by the task once the request is built.
    std::shared_ptr<Net::UploadRequest> uploadRequest;

    void cancel() override {
        if (task) task->cancel();
        if (uploadRequest) uploadRequest->cancel();
    }
};
