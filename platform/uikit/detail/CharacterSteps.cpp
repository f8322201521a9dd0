#include "platform/uikit/detail/CharacterSteps.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace UIKit::detail {

namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
struct TextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

// The byte offset of the character (extended grapheme cluster) boundary before (`forward` false) or
// after `byte`, or nothing when ICU cannot say.
std::optional<std::size_t> characterBoundary(const std::string& text, std::size_t byte, bool forward) {
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, TextCloser> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    if (U_FAILURE(status)) return std::nullopt;
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> breaks(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_FAILURE(status)) return std::nullopt;
    ubrk_setUText(breaks.get(), utext.get(), &status);
    if (U_FAILURE(status)) return std::nullopt;
    const auto at = static_cast<int32_t>(byte);
    const int32_t boundary = forward ? ubrk_following(breaks.get(), at) : ubrk_preceding(breaks.get(), at);
    if (boundary == UBRK_DONE) return forward ? text.size() : 0;
    return static_cast<std::size_t>(boundary);
}

// Whole code points, where ICU cannot give characters.
std::size_t codePointBefore(const std::string& text, std::size_t byte) {
    if (byte == 0) return 0;
    --byte;
    while (byte > 0 && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80) --byte;
    return byte;
}

std::size_t codePointAfter(const std::string& text, std::size_t byte) {
    ++byte;
    while (byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80) ++byte;
    return byte;
}

}  // namespace

std::size_t previousCharacter(const NSAttributedString& s, std::size_t location) {
    if (location == 0) return 0;
    const std::string& text = s.string();
    const std::size_t byte = s.byteOffset(location);
    if (byte == 0) return 0;
    const auto boundary = characterBoundary(text, byte, false);
    return s.utf16Offset(boundary ? *boundary : codePointBefore(text, byte));
}

std::size_t nextCharacter(const NSAttributedString& s, std::size_t location) {
    if (location >= s.length()) return s.length();
    const std::string& text = s.string();
    const std::size_t byte = s.byteOffset(location);
    const auto boundary = characterBoundary(text, byte, true);
    return s.utf16Offset(boundary ? *boundary : codePointAfter(text, byte));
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
