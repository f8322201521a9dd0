#pragma once

#include <optional>
#include <string>

namespace Foundation {

// One name and optional value of a URL's query, both percent-decoded.
struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;

    friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

}  // namespace Foundation
