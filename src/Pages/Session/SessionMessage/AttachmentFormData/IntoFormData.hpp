#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "platform/concurrency/Task.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/net/MultipartFormData.hpp"
#include "platform/photos/PHPickerResult.hpp"
#include "platform/uikit/UIImage.hpp"
#include "src/Pages/Session/SessionMessage/AttachmentFormData/IntoFormDataError.hpp"
#include "src/models/AppModels/File.hpp"

// The conversion of a picked attachment into upload data: a multipart body with one part (its name
// and file name the same), the file record the composer shows while it uploads, the byte count, and
// a closure the caller runs once the upload no longer needs the body. Every conversion runs on
// FormDataActor; settings, the account and the record are read and made on the main actor.
namespace IntoFormData {

struct FormData {
    std::int64_t size = 0;
    std::shared_ptr<Net::MultipartFormData> body;
    std::shared_ptr<AppModels::MessageParts::File> file;
    std::function<void()> finish;
};
using Result = std::expected<FormData, IntoFormDataError>;

// A photo just taken: JPEG at "camera_compress_ratio".
Concurrency::Task<Result> intoFormData(std::shared_ptr<const UIKit::UIImage> image);
// A photo from the library, read into memory after its size is checked against
// "max_upload_file_size".
Concurrency::Task<Result> intoFormData(Photos::PHPickerResult result);
// A document: streamed from the file by the upload; refused at the model's upload limit.
Concurrency::Task<Result> intoFormData(Foundation::URL url);

// The type asked of the photo library: JPEG, PNG or HEIC when offered, in that order, else image.
std::string preferredImageTypeIdentifier(const Photos::PHPickerResult& result);

}  // namespace IntoFormData
