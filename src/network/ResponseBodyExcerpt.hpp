#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The excerpt of a response body that reports carry: at most 512 user-perceived characters, "[EncodingError]"
// for a body that is not UTF-8 text, and never a secret: the values of token-like keys ("token",
// "password", "secret", ...) are replaced before the cut. Only a bounded prefix of the body is read.
namespace ResponseBodyExcerpt {

inline constexpr std::size_t characterLimit = 512;
// Bytes read at most; 512 characters of ordinary text fit many times over.
inline constexpr std::size_t byteLimit = 16 * 1024;

std::string make(std::string_view body);

// The text with the values of token-like JSON keys replaced by "[REDACTED]".
std::string redactSecrets(std::string_view text);
// The first `limit` extended grapheme clusters of UTF-8 text.
std::string prefixCharacters(std::string_view utf8, std::size_t limit);
bool isValidUTF8(std::string_view bytes);

}  // namespace ResponseBodyExcerpt
