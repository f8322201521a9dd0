/*
 * Builds attachments from a user's pick, a server record or a stored message, and keeps them up to
 * date with later server records. Server states pass through one mapping, used both on
 * construction and on update, so a file shows the same status either way. On destruction a
 * remaining upload task is handed to the main actor to be cancelled.
 */
#include "src/models/AppModels/File.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"

namespace AppModels::MessageParts {

std::string File::Status::description() const {
    switch (case_) {
        // Only this case carries its code into the text: code 7 gives "uploadError(7)".
        case Case::uploadError: return "uploadError(" + std::to_string(code_) + ")";
        case Case::uploading: return "uploading";
        case Case::pending: return "pending";
        case Case::parsing: return "parsing";
        case Case::success: return "success";
        case Case::failed: return "failed";
        case Case::contentFilter: return "contentFilter";
        case Case::contentTooLong: return "contentTooLong";
        case Case::contentEmpty: return "contentEmpty";
        case Case::_systemError: return "_systemError";
    }
    return "failed";
}

// Lossy: CANCELLED and unknown become failed as well, so the three cannot be told apart
// afterwards. Uploading and uploadError never come from here; they belong to the local side of the
// upload.
File::Status File::mapStatus(ServerModels::File::Status status) {
    using S = ServerModels::File::Status;
    switch (status) {
        case S::PENDING: return Status(Status::Case::pending);
        case S::PARSING: return Status(Status::Case::parsing);
        case S::SUCCESS: return Status(Status::Case::success);
        case S::FAILED: return Status(Status::Case::failed);
        case S::CONTENT_FILTER: return Status(Status::Case::contentFilter);
        case S::CONTENT_TOO_LONG: return Status(Status::Case::contentTooLong);
        case S::CANCELLED: return Status(Status::Case::failed);
        case S::CONTENT_EMPTY: return Status(Status::Case::contentEmpty);
        case S::unknown: return Status(Status::Case::failed);
    }
    return Status(Status::Case::failed);
}

File::File(std::string id, std::string name)
    : id(std::move(id)),
      status(Status(Status::Case::uploading)),
      fileName(std::move(name)),
      fileSize(0),
      previewable(true),
      localCreatedAt(Concurrency::currentMediaTime()) {}

File::File(const ServerModels::File& s)
    : id(s.id),
      status(mapStatus(s.status)),
      fileName(s.file_name),
      fileSize(s.file_size),
      tokenUsage(s.token_usage.value_or(0)),
      errorCode(s.error_code),
      insertedAt(s.inserted_at),
      updatedAt(s.updated_at),
      previewable(s.previewable.value_or(true)),
      localCreatedAt(Concurrency::currentMediaTime()) {}

// The status is set to success whatever happened before, and tokenUsage and errorCode keep their
// defaults of 0 and absent.
File::File(const DBModel::Message::File& s)
    : id(s.id),
      status(Status(Status::Case::success)),
      fileName(s.fileName),
      fileSize(s.fileSize),
      insertedAt(s.insertedAt),
      updatedAt(s.updatedAt),
      previewable(s.previewable.value_or(true)),
      localCreatedAt(Concurrency::currentMediaTime()) {}

// A released file stops its upload; the cancellation runs later on the main actor and holds only
// the task, not the file.
File::~File() {
    if (!uploadTask) return;
    // The moved pointer keeps the task alive until the posted call has run, by which time this
    // object is gone; the lambda must therefore not capture this.
    Concurrency::MainActor::post([task = std::move(uploadTask)] { task->cancel(); });
}

// Leaves previewable, which is const, and the local fields such as uploadTask and localCreatedAt
// as they were. The plain fields change after the published ones, so code that reacts to the new
// status during this call still finds the old tokenUsage and errorCode.
void File::update(const ServerModels::File& s) {
    id = s.id;
    status = mapStatus(s.status);
    fileName = s.file_name;
    fileSize = s.file_size;
    tokenUsage = s.token_usage.value_or(0);
    errorCode = s.error_code;
    insertedAt = s.inserted_at;
    updatedAt = s.updated_at;
}

}  // namespace AppModels::MessageParts
