#pragma once

#include <optional>
#include <string>

namespace Net {

// A transport error in the platform's URL error vocabulary (domain and numeric code).
struct URLError {
    enum Code : int {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        httpTooManyRedirects = -1007,
        badServerResponse = -1011,
        userCancelledAuthentication = -1012,
        notConnectedToInternet = -1009,
        appTransportSecurityRequiresSecureConnection = -1022,
        secureConnectionFailed = -1200,
        serverCertificateUntrusted = -1202,
        cannotDecodeRawData = -1015,
        cannotLoadFromNetwork = -2000,
    };

    int code = unknown;
    std::string description;
    std::string domain = "NSURLErrorDomain";
};

// The HTTP client's error: a kind, and for some kinds a reason or an underlying transport error.
struct RequestError {
    enum class Kind {
        explicitlyCancelled,
        sessionTaskFailed,
        responseValidationFailed,
        responseSerializationFailed,
        parameterEncoderFailed,
        requestRetryFailed,
        createUploadableFailed,
        invalidURL,
    };
    enum class SerializationReason { none, inputDataNilOrZeroLength, decodingFailed, stringSerializationFailed };

    Kind kind = Kind::sessionTaskFailed;
    std::optional<URLError> underlying;  // sessionTaskFailed, requestRetryFailed
    SerializationReason serializationReason = SerializationReason::none;
    std::optional<long> unacceptableStatusCode;  // responseValidationFailed
    std::string reason;                           // free text for encoding and other failures

    static RequestError cancelled();
    static RequestError sessionTaskFailed(URLError error);
    static RequestError encodingFailed(std::string reason);

    bool isExplicitlyCancelledError() const { return kind == Kind::explicitlyCancelled; }
    bool isSessionTaskError() const { return kind == Kind::sessionTaskFailed; }
    // The empty-input serialisation error: a body-less response asked to serialise.
    bool isEmptyInputSerializationError() const {
        return kind == Kind::responseSerializationFailed &&
               serializationReason == SerializationReason::inputDataNilOrZeroLength;
    }
    // The code of the underlying transport error, when there is one.
    std::optional<int> underlyingCode() const;
    std::string description() const;
};

}  // namespace Net
