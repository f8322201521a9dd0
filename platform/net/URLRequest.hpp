#pragma once

#include "platform/net/HTTPHeaders.hpp"
#include "platform/net/UploadBody.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
    // Whether redirects are followed (at most ten in a row). When not, the redirect's own answer is
    // the response.
    bool followsRedirects = true;
    // Asked on the network thread with the numeric address of each connection before the request
    // goes over it; a refused one ends the transfer with cannotConnectToHost. Absent: any address.
    std::function<bool(std::string_view address)> allowsConnectionTo;
};

}  // namespace Net
