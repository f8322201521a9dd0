#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The excerpt of a response body that reports carry: at most 512 user-perceived characters, "[EncodingError]"
// for a body that is not UTF-8 text, and never a secret: the body goes through SecretRedaction
// before the cut (a JSON body whole, up to parseLimit).
namespace ResponseBodyExcerpt {

inline constexpr std::size_t characterLimit = 512;
// Bytes read at most; 512 characters of ordinary text fit many times over.
inline constexpr std::size_t byteLimit = 16 * 1024;
// A longer JSON body is parsed whole to redact it; beyond this only its prefix is read, as text.
inline constexpr std::size_t parseLimit = 1024 * 1024;

std::string make(std::string_view body);

// SecretRedaction::redact: the text with every secret replaced by "[REDACTED]".
std::string redactSecrets(std::string_view text);
// The first `limit` extended grapheme clusters of UTF-8 text.
std::string prefixCharacters(std::string_view utf8, std::size_t limit);
bool isValidUTF8(std::string_view bytes);

}  // namespace ResponseBodyExcerpt
