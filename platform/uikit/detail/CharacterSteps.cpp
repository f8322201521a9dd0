#include "platform/uikit/detail/CharacterSteps.hpp"

#include <cstdlib>

namespace UIKit::detail {

std::size_t previousCharacter(const NSAttributedString& s, std::size_t location) {
    if (location == 0) return 0;
    const std::string& text = s.string();
    std::size_t byte = s.byteOffset(location);
    if (byte == 0) return 0;
    --byte;
    while (byte > 0 && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80) --byte;
    return s.utf16Offset(byte);
}

std::size_t nextCharacter(const NSAttributedString& s, std::size_t location) {
    if (location >= s.length()) return s.length();
    const std::string& text = s.string();
    std::size_t byte = s.byteOffset(location) + 1;
    while (byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80) ++byte;
    return s.utf16Offset(byte);
}

std::size_t caretAfterMoving(const NSAttributedString& text, NSRange selection, int by) {
    std::size_t at = by < 0 ? selection.location : selection.end();
    for (int i = 0; i < std::abs(by); ++i)
        at = by < 0 ? previousCharacter(text, at) : nextCharacter(text, at);
    return at;
}

NSRange backwardDeletionRange(const NSAttributedString& text, NSRange selection) {
    if (selection.length > 0) return selection;
    const std::size_t start = previousCharacter(text, selection.location);
    return {start, selection.location - start};
}

}  // namespace UIKit::detail
