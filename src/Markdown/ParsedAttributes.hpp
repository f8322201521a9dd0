#pragma once

#include <optional>
#include <string>
#include <string_view>

// The attributes the HTML formatter reads from an inline-attributes span: its "class" string.
struct ParsedAttributes {
    std::string className;  // under the key "class"

    // Decodes a JSON object, with the JSON5 relaxations (unquoted keys, single quotes, trailing commas,
    // comments, hexadecimal and signed numbers); nothing unless it holds a string under "class".
    static std::optional<ParsedAttributes> decode(std::string_view json);
};
