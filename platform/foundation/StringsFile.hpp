#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// The key-value text format of string tables:
//   /* comment */  // comment
//   "key" = "value";
// with the escapes \" \\ \n \t \r \0 and \Uxxxx (UTF-16 units, surrogate pairs joined).
// Keys and values may also be bare words. A malformed entry ends the parse with nullopt.
std::optional<std::map<std::string, std::string, std::less<>>> parseStringsFile(std::string_view text);

}  // namespace Foundation
