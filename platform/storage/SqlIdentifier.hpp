#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Storage {

// The SQL form of a table or column name: enclosed in double quotes with embedded double quotes
// doubled, so any text (backquotes, semicolons, spaces, quotes) stays one name. A name holding NUL
// cannot be written into SQL text and gives no value.
std::optional<std::string> quoteIdentifier(std::string_view name);

}  // namespace Storage
