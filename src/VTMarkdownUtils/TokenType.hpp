#pragma once

#include <optional>

namespace VTMarkdownUtils {

// What a scanned token is.
enum class TokenType : int { text = 0, strong = 1, citation = 2 };

inline int toRaw(TokenType type) {
    return static_cast<int>(type);
}
// Nothing for any other value.
inline std::optional<TokenType> tokenTypeFromRaw(int rawValue) {
    if (rawValue < 0 || rawValue > 2) return std::nullopt;
    return static_cast<TokenType>(rawValue);
}

}  // namespace VTMarkdownUtils
