/*
 * Selects the conversion or file extension by the variant's active alternative: 0 is a camera
 * image, 1 a library photo, 2 a document. The variant's types and the Case enumerators must keep
 * the same order, because kind() casts the index.
 */
#include "src/Pages/Session/SessionMessage/AttachmentFormData/UploadType.hpp"

Concurrency::Task<IntoFormData::Result> UploadType::intoFormData() const {
    // The payload is copied before the first suspension, so the caller's value may go.
    const auto payload = payload_;
    switch (payload.index()) {
        case 0:
            co_return co_await IntoFormData::intoFormData(std::get<0>(payload));
        case 1:
            co_return co_await IntoFormData::intoFormData(std::get<1>(payload));
        case 2:
            co_return co_await IntoFormData::intoFormData(std::get<2>(payload));
    }
    // Reached only when the index is none of the three, as in a valueless variant.
    co_return std::unexpected(IntoFormDataError::fileNotPremitted());
}

std::string UploadType::fileExtension() const {
    switch (kind()) {
        case Case::cameraImage:
            return "jpeg";
        case Case::libraryImage: {
            const auto type = IntoFormData::preferredImageTypeIdentifier(std::get<1>(payload_));
            // "public.jpeg" gives "jpeg".
            const auto dot = type.rfind('.');
            return dot == std::string::npos ? std::string() : type.substr(dot + 1);
        }
        case Case::file:
            return std::get<2>(payload_).pathExtension();
    }
    return {};
}
