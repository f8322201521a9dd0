#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/foundation/CurrentValuePublished.hpp"
#include "src/models/AppModels/FileUploadTask.hpp"
#include "src/models/DBModel/Message.hpp"
#include "src/models/ServerModels/File.hpp"


namespace AppModels::MessageParts {

// An attachment: created by the composer or from a record, it follows the upload and the service's
// processing. Compared by identity.
class File {
public:
    class Status {
    public:
        enum class Case { uploadError, uploading, pending, parsing, success, failed, contentFilter, contentTooLong,
                          contentEmpty, _systemError };
        constexpr Status(Case c = Case::uploading, std::int64_t code = 0) : case_(c), code_(code) {}
        static constexpr Status uploadError(std::int64_t code) { return Status(Case::uploadError, code); }

        Case kind() const { return case_; }
        std::int64_t uploadErrorCode() const { return code_; }
        std::string description() const;

        friend bool operator==(const Status& a, const Status& b) {
            return a.case_ == b.case_ && (a.case_ != Case::uploadError || a.code_ == b.code_);
        }

    private:
        Case case_;
        std::int64_t code_;
    };

    enum class UploadSource { camera, photoLibrary, filePicker, canNotBeDetermined };

    // A file the user picked: uploading, previewable, sizes and times 0.
    File(std::string id, std::string fileName);
    File(const ServerModels::File& server);
    File(const DBModel::Message::File& stored);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static Status mapStatus(ServerModels::File::Status status);

    // Takes a newer record of the same file; publishes status, name and size in that order.
    void update(const ServerModels::File& server);

    std::string id;
    CurrentValuePublished<Status> status;
    CurrentValuePublished<std::string> fileName;
    CurrentValuePublished<std::uint64_t> fileSize;
    std::uint64_t tokenUsage = 0;
    std::optional<std::int64_t> errorCode;
    double insertedAt = 0;
    double updatedAt = 0;
    std::shared_ptr<::FileUploadTask> uploadTask;
    const bool previewable;
    UploadSource uploadSource = UploadSource::canNotBeDetermined;
    double localCreatedAt;
    std::optional<double> uploadSuccessAt;
};

}  // namespace AppModels::MessageParts
