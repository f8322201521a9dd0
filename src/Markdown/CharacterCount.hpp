#pragma once

#include <cstddef>
#include <string_view>

// User-perceived characters (extended grapheme clusters) of UTF-8 text, as the formatters and the
// streaming helpers count them. ASCII text takes a fast path that never reaches ICU.
namespace CharacterCount {

// The number of characters of `text`.
std::size_t count(std::string_view text);

// True when `offset` falls between two characters of `text` (0 and `text.size()` always do).
bool isBoundary(std::string_view text, std::size_t offset);

// The offset where the character starting at `offset` ends; `text.size()` at or past the end.
std::size_t nextBoundary(std::string_view text, std::size_t offset);

// The offset from which `text` holds its last `characters` characters (0 when it holds fewer).
std::size_t offsetOfLast(std::string_view text, std::size_t characters);

}  // namespace CharacterCount
