/*
 * Writes an error as text, with "nil" for a missing underlying message; a limit of 10 and a size
 * of 12 give "overSize(maxSize: 10, originalSize: 12)".
 */
#include "src/Pages/Session/SessionMessage/AttachmentFormData/IntoFormDataError.hpp"

std::string IntoFormDataError::description() const {
    switch (kind_) {
        case Case::loadImageDataError:
            return "loadImageDataError(" + underlying_.value_or("nil") + ")";
        case Case::loadImageFileError:
            return "loadImageFileError(" + underlying_.value_or("nil") + ")";
        case Case::overSize:
            return "overSize(maxSize: " + std::to_string(maxSize_) +
                   ", originalSize: " + std::to_string(originalSize_) + ")";
        case Case::noFileFeature:
            return "noFileFeature";
        case Case::jpegDataError:
            return "jpegDataError";
        case Case::urlNotFile:
            return "urlNotFile";
        case Case::fileNotPremitted:
            return "fileNotPremitted";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "unknown";
}
