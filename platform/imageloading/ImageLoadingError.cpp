/*
 * Builds one line of text from an error: a phrase chosen by its kind, then whatever transport
 * error and reason it carries.
 */
#include "platform/imageloading/ImageLoadingError.hpp"

namespace ImageLoading {

std::string ImageLoadingError::description() const {
    std::string text;
    // There is no default case, so a kind added without a phrase here leaves the text empty and
    // the line starts with the suffixes below.
    switch (kind) {
        case Kind::cancelled:
            text = "cancelled";
            break;
        case Kind::requestFailed:
            text = "request failed";
            break;
        case Kind::responseCancelled:
            text = "response not accepted";
            break;
        case Kind::invalidHTTPStatusCode:
            text = "invalid HTTP status " + std::to_string(statusCode);
            break;
        case Kind::dataModifyingFailed:
            text = "no data after the data hook";
            break;
        case Kind::processingFailed:
            text = "no image from the processor";
            break;
        case Kind::notCurrentSource:
            text = "superseded by another source";
            break;
        case Kind::emptySource:
            text = "no source";
            break;
        case Kind::invalidFileExtension:
            text = "invalid file extension";
            break;
        case Kind::cannotWriteToFile:
            text = "cannot write to the cache file";
            break;
        case Kind::cannotReadFromFile:
            text = "cannot read the cache file";
            break;
        case Kind::cannotRemoveFile:
            text = "cannot remove the cache file";
            break;
    }
    // The suffixes depend on what is set, not on the kind. Status 404 with the reason "refused"
    // and no transport error reads "invalid HTTP status 404: refused".
    if (request) text += ": " + request->description();
    if (!reason.empty()) text += ": " + reason;
    return text;
}

}  // namespace ImageLoading
