#pragma once

#include <cstddef>

#include "platform/uikit/NSAttributedString.hpp"

namespace UIKit::detail {

// Caret steps of the text inputs over whole characters (extended grapheme clusters: an emoji
// sequence, a flag, a letter with its combining marks), in UTF-16 positions.
std::size_t previousCharacter(const NSAttributedString& text, std::size_t location);
std::size_t nextCharacter(const NSAttributedString& text, std::size_t location);
// The caret's place after moving by that many characters (negative: backward) from a
// selection: backward from its start, forward from its end.
std::size_t caretAfterMoving(const NSAttributedString& text, NSRange selection, int by);
// What a backward delete removes: the selection, or the character before the caret (empty at
// the start).
NSRange backwardDeletionRange(const NSAttributedString& text, NSRange selection);

}  // namespace UIKit::detail
