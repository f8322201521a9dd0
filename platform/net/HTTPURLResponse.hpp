#pragma once

#include "platform/net/HTTPHeaders.hpp"

#include <string>

namespace Net {

// The head of an HTTP response.
struct HTTPURLResponse {
    long statusCode = 0;
    std::string url;
    HTTPHeaders headers;

    std::optional<std::string> value(std::string_view headerName) const { return headers.value(headerName); }
};

}  // namespace Net
