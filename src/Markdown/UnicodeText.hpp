#pragma once

#include <cstddef>
#include <string>
#include <cstdint>
#include <string_view>

// Text helpers of the syntax tree: user-perceived characters (extended grapheme clusters)
// over UTF-8, and comparison under canonical equivalence.
namespace UnicodeText {

// The byte offset where the character starting at `offset` ends; `text.size()` at the end.
std::size_t nextCharacterEnd(std::string_view text, std::size_t offset);

// The character that starts at `offset` (empty at the end).
// The number of extended grapheme clusters (user-perceived characters) in text.
inline std::int64_t characterCount(std::string_view text) {
    std::int64_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = nextCharacterEnd(text, at)) ++count;
    return count;
}

inline std::string_view characterAt(std::string_view text, std::size_t offset) {
    return text.substr(offset, nextCharacterEnd(text, offset) - offset);
}

// `bytes` read as UTF-8, each maximal ill-formed subsequence replaced by U+FFFD.
std::string repairedUTF8(std::string_view bytes);

// True when the two texts are canonically equivalent (equal after NFC normalisation).
bool canonicallyEqual(std::string_view a, std::string_view b);

}  // namespace UnicodeText
