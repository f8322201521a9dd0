#pragma once

#include "platform/net/HTTPHeaders.hpp"
#include "platform/net/UploadBody.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Net {

enum class HTTPMethod { get, post, put, patch, delete_, head };

const char* methodName(HTTPMethod method);

// One request as it goes on the wire.
struct URLRequest {
    std::string url;
    HTTPMethod method = HTTPMethod::get;
    HTTPHeaders headers;
    std::optional<std::string> body;
    // Seconds without any byte moving before the request fails with a time-out.
    double timeoutInterval = 60;
    // A body streamed from its source as it is sent; when set, `body` is not used.
    std::shared_ptr<const UploadBody> uploadBody;
};

}  // namespace Net
