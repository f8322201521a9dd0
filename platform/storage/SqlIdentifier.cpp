/*
 * Quotes a name for SQL in one pass: a"b becomes "a""b", and an empty name becomes a pair of
 * quotes, not a missing value.
 */
#include "platform/storage/SqlIdentifier.hpp"

namespace Storage {

std::optional<std::string> quoteIdentifier(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.push_back('"');
    for (const char c : name) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

}  // namespace Storage
