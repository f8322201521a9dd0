#pragma once

#include "platform/net/RequestError.hpp"

#include <optional>
#include <string>

namespace ImageLoading {

// Why an image did not load or a cache operation failed.
struct ImageLoadingError {
    enum class Kind {
        cancelled,              // the load's task or its download was cancelled
        requestFailed,          // transport error; see `request`
        responseCancelled,      // the delegate did not let the response go on
        invalidHTTPStatusCode,  // the delegate's status check refused `statusCode`
        dataModifyingFailed,    // the delegate's data hook gave no bytes
        processingFailed,       // the processor gave no image
        notCurrentSource,       // the image view was given another source meanwhile
        emptySource,            // the image view was given no source
        invalidFileExtension,   // a forced file extension that is not a plain name
        cannotWriteToFile,      // disk storage; see `reason`
        cannotReadFromFile,
        cannotRemoveFile,
    };

    Kind kind = Kind::requestFailed;
    std::optional<Net::RequestError> request;
    long statusCode = 0;
    std::string reason;

    static ImageLoadingError make(Kind kind, std::string reason = {}) {
        return {kind, std::nullopt, 0, std::move(reason)};
    }
    std::string description() const;
};

}  // namespace ImageLoading
