#pragma once

#include <string>

#include <memory>
#include <variant>

#include "src/Pages/Session/SessionMessage/AttachmentFormData/IntoFormData.hpp"

// A picked attachment: a photo just taken, a photo from the library, or a document.
class UploadType {
  public:
    enum class Case { cameraImage, libraryImage, file };

    static UploadType cameraImage(std::shared_ptr<const UIKit::UIImage> image) {
        return UploadType(std::move(image));
    }
    static UploadType libraryImage(Photos::PHPickerResult result) { return UploadType(std::move(result)); }
    static UploadType file(Foundation::URL url) { return UploadType(std::move(url)); }

    Case kind() const { return static_cast<Case>(payload_.index()); }
    const std::variant<std::shared_ptr<const UIKit::UIImage>, Photos::PHPickerResult, Foundation::URL>&
    payload() const {
        return payload_;
    }

    // "jpeg" for a photo just taken, the preferred image type's last part for a library photo (empty
    // without one), the path extension of a document.
    std::string fileExtension() const;

    // The payload's conversion, on FormDataActor; its result or error unchanged.
    Concurrency::Task<IntoFormData::Result> intoFormData() const;

  private:
    template <class T>
    explicit UploadType(T value) : payload_(std::move(value)) {}
    std::variant<std::shared_ptr<const UIKit::UIImage>, Photos::PHPickerResult, Foundation::URL> payload_;
};
