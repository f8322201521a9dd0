#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// The characters that stay as they are when a part of a URL is percent-encoded.
enum class URLCharacterSet {
    unreserved,        // A-Z a-z 0-9 - . _ ~
    pathAllowed,       // unreserved, sub-delimiters, ":", "@", "/"
    queryAllowed,      // path characters and "?"
    queryItemAllowed,  // query characters less "&", "=", "+" and "#": safe inside one name or value
    fragmentAllowed,   // path characters and "?"
};

// Percent-encodes every byte outside the set (upper-case hexadecimal).
std::string addingPercentEncoding(std::string_view text, URLCharacterSet allowed);

// Decodes "%XX" escapes; nullopt when an escape is malformed or the result is not UTF-8.
std::optional<std::string> removingPercentEncoding(std::string_view text);

}  // namespace Foundation
