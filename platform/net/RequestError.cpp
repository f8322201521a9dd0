/*
 * Builds errors for three kinds of failure and turns an error into text or into its transport
 * code. The kind decides which optional fields matter, so each factory that needs a detail sets it
 * along with the kind, and description() reads it back.
 */
#include "platform/net/RequestError.hpp"

#include "platform/net/URLRequest.hpp"

namespace Net {

const char* methodName(HTTPMethod method) {
    switch (method) {
        case HTTPMethod::get: return "GET";
        case HTTPMethod::post: return "POST";
        case HTTPMethod::put: return "PUT";
        case HTTPMethod::patch: return "PATCH";
        case HTTPMethod::delete_: return "DELETE";
        case HTTPMethod::head: return "HEAD";
    }
    // Reached only by a value that no case above names.
    return "GET";
}

RequestError RequestError::cancelled() {
    RequestError e;
    e.kind = Kind::explicitlyCancelled;
    return e;
}

RequestError RequestError::sessionTaskFailed(URLError error) {
    RequestError e;
    e.kind = Kind::sessionTaskFailed;
    e.underlying = std::move(error);
    return e;
}

RequestError RequestError::encodingFailed(std::string reason) {
    RequestError e;
    e.kind = Kind::parameterEncoderFailed;
    e.reason = std::move(reason);
    return e;
}

// Goes by the presence of a transport error, not by the kind: with a timedOut error inside it
// gives -1001, while cancelled() gives nullopt and not URLError::cancelled.
std::optional<int> RequestError::underlyingCode() const {
    if (underlying) return underlying->code;
    return std::nullopt;
}

std::string RequestError::description() const {
    switch (kind) {
        case Kind::explicitlyCancelled:
            return "Request explicitly cancelled.";
        case Kind::sessionTaskFailed:
            // A code of -1003 with the text "no host" ends in "no host (-1003)". With no
            // underlying error the text ends in "unknown", so an empty optional is not read.
            return "URLSessionTask failed with error: " +
                   (underlying ? underlying->description + " (" + std::to_string(underlying->code) + ")"
                               : std::string("unknown"));
        case Kind::responseValidationFailed:
            return "Response status code was unacceptable: " +
                   (unacceptableStatusCode ? std::to_string(*unacceptableStatusCode) : std::string("?")) + ".";
        case Kind::responseSerializationFailed:
            // Only the empty-input reason has a fixed text; the others depend on what the
            // free-text reason holds.
            if (serializationReason == SerializationReason::inputDataNilOrZeroLength) {
                return "Response could not be serialized, input data was nil or zero length.";
            }
            return "Response could not be serialized: " + reason;
        case Kind::parameterEncoderFailed:
            return "Parameter encoding failed: " + reason;
        case Kind::requestRetryFailed:
            return "Request retry failed: " + reason;
        case Kind::createUploadableFailed:
            return "Uploadable creation failed: " + reason;
        case Kind::invalidURL:
            return "URL is not valid: " + reason;
    }
    return "unknown error";
}

}  // namespace Net
