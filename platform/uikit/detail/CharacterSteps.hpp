#pragma once

#include <cstddef>

#include "platform/uikit/NSAttributedString.hpp"

namespace UIKit::detail {

// Caret steps of the text inputs over whole characters (extended grapheme clusters: an emoji
// sequence, a flag, a letter with its combining marks), in UTF-16 positions.
std::size_t previousCharacter(const NSAttributedString& text, std::size_t location);
std::size_t nextCharacter(const NSAttributedString& text, std::size_t location);
// Word steps of the caret (Ctrl with the arrows): back to the start of the word before, on to the
// end of the word after; spaces and punctuation between words are stepped over.
std::size_t previousWordStart(const NSAttributedString& text, std::size_t location);
std::size_t nextWordEnd(const NSAttributedString& text, std::size_t location);
// How many characters stand before a location, and the location after that many characters.
std::size_t characterCount(const NSAttributedString& text, std::size_t location);
std::size_t locationOfCharacter(const NSAttributedString& text, std::size_t count);

}  // namespace UIKit::detail
