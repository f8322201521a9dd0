/*
 * Finds the character and word boundaries around a location in an attributed string. Locations are
 * UTF-16 offsets while ICU is run over the UTF-8 bytes, so the stepping functions turn the
 * location into a byte offset, ask a newly made break iterator, and turn the boundary back.
 * Nothing is kept between calls. When ICU gives no iterator, word steps fall back to character
 * steps, character steps to whole code points, and the counting functions to plain UTF-16 units.
 */
#include "platform/uikit/detail/CharacterSteps.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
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

// A break iterator of one kind over UTF-8 text; empty when ICU cannot make one.
class Breaks {
public:
    Breaks(const std::string& text, UBreakIteratorType type) {
        // ICU reports boundaries as int32_t, so a longer text gets no iterator and callers take
        // their fallback. This check also keeps the narrowing casts of byte offsets below in
        // range.
        if (text.size() > static_cast<std::size_t>(INT32_MAX)) return;
        UErrorCode status = U_ZERO_ERROR;
        // The text is read in place, not copied: the string must stay alive and unchanged as long
        // as this object.
        utext_.reset(utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
        if (U_FAILURE(status)) return;
        breaks_.reset(ubrk_open(type, "", nullptr, 0, &status));
        if (U_FAILURE(status)) return;
        ubrk_setUText(breaks_.get(), utext_.get(), &status);
        if (U_FAILURE(status)) breaks_.reset();
    }
    UBreakIterator* get() const { return breaks_.get(); }

private:
    // Declared before breaks_ and so destroyed after it: the iterator is closed while its text is
    // still open.
    std::unique_ptr<UText, TextCloser> utext_;
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> breaks_;
};

// The byte offset of the character (extended grapheme cluster) boundary before (`forward` false) or
// after `byte`, or nothing when ICU cannot say.
std::optional<std::size_t> characterBoundary(const std::string& text, std::size_t byte, bool forward) {
    const Breaks breaks(text, UBRK_CHARACTER);
    if (!breaks.get()) return std::nullopt;
    const auto at = static_cast<int32_t>(byte);
    const int32_t boundary = forward ? ubrk_following(breaks.get(), at) : ubrk_preceding(breaks.get(), at);
    // ICU answers UBRK_DONE when no boundary lies on that side, which here means the end of the
    // text or its start.
    if (boundary == UBRK_DONE) return forward ? text.size() : 0;
    return static_cast<std::size_t>(boundary);
}

// Whether the piece that ends at the iterator's current boundary is a word (letters, digits,
// ideographs) rather than spaces or punctuation.
bool endsWord(UBreakIterator* breaks) { return ubrk_getRuleStatus(breaks) >= UBRK_WORD_NONE_LIMIT; }

// The byte offset of the end of the first word that ends after `byte` (the text's end when none).
std::optional<std::size_t> wordEndAfter(const std::string& text, std::size_t byte) {
    const Breaks breaks(text, UBRK_WORD);
    if (!breaks.get()) return std::nullopt;
    for (int32_t at = static_cast<int32_t>(byte);;) {
        // Spaces and punctuation are pieces of their own and are stepped over. In "ab, cd" from
        // byte 2 the boundaries are 3 (comma), 4 (space) and 6, where "cd" ends, so the answer is
        // 6.
        at = ubrk_following(breaks.get(), at);
        if (at == UBRK_DONE) return text.size();
        if (endsWord(breaks.get())) return static_cast<std::size_t>(at);
    }
}

// The byte offset of the start of the last word that starts before `byte` (0 when none).
std::optional<std::size_t> wordStartBefore(const std::string& text, std::size_t byte) {
    const Breaks breaks(text, UBRK_WORD);
    if (!breaks.get()) return std::nullopt;
    for (int32_t at = static_cast<int32_t>(byte); at > 0;) {
        // The rule status describes the piece that ends at the current boundary, so after stepping
        // back to a start the iterator goes forward over that piece before it is judged. In "ab,
        // cd" from byte 4, the space at 3 and the comma at 2 are passed over, and "ab" gives 0.
        const int32_t start = ubrk_preceding(breaks.get(), at);
        if (start == UBRK_DONE) return 0;
        (void)ubrk_following(breaks.get(), start);
        if (endsWord(breaks.get())) return static_cast<std::size_t>(start);
        at = start;
    }
    return 0;
}

// Whole code points, where ICU cannot give characters.
std::size_t codePointBefore(const std::string& text, std::size_t byte) {
    if (byte == 0) return 0;
    // Bytes of the form 10xxxxxx continue a code point, so the walk back ends on a lead byte: from
    // byte 2, after a two-byte letter, it passes byte 1 and returns 0.
    --byte;
    while (byte > 0 && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80) --byte;
    return byte;
}

// Expects a byte inside the text; at the text's end it would return an offset past it.
// nextCharacter returns early for such locations.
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

std::size_t previousWordStart(const NSAttributedString& s, std::size_t location) {
    if (location == 0) return 0;
    const std::size_t byte = s.byteOffset(location);
    const auto start = wordStartBefore(s.string(), byte);
    // previousCharacter tries an iterator of its own kind first, so the step still moves when word
    // breaks cannot be had.
    return start ? s.utf16Offset(*start) : previousCharacter(s, location);
}

std::size_t nextWordEnd(const NSAttributedString& s, std::size_t location) {
    if (location >= s.length()) return s.length();
    const std::size_t byte = s.byteOffset(location);
    const auto end = wordEndAfter(s.string(), byte);
    return end ? s.utf16Offset(*end) : nextCharacter(s, location);
}

// Counts the boundaries that lie before the location, starting with the one at 0, so a location
// inside a character counts that character. For "e" with a combining acute accent followed by "x",
// locations 1 and 2 both give 1, and 3 gives 2.
std::size_t characterCount(const NSAttributedString& s, std::size_t location) {
    location = std::min(location, s.length());
    const std::size_t byte = s.byteOffset(location);
    const Breaks breaks(s.string(), UBRK_CHARACTER);
    if (!breaks.get()) return location;
    std::size_t count = 0;
    for (int32_t at = ubrk_first(breaks.get()); at != UBRK_DONE && static_cast<std::size_t>(at) < byte;
         at = ubrk_next(breaks.get()))
        ++count;
    return count;
}

// Goes the other way from characterCount: in that same text a count of 1 gives location 2. A count
// beyond the last character gives the length.
std::size_t locationOfCharacter(const NSAttributedString& s, std::size_t count) {
    const Breaks breaks(s.string(), UBRK_CHARACTER);
    // Matches the fallback of characterCount, so a count taken without ICU still leads back to its
    // location.
    if (!breaks.get()) return std::min(count, s.length());
    int32_t at = ubrk_first(breaks.get());
    for (; count > 0 && at != UBRK_DONE; --count) at = ubrk_next(breaks.get());
    return at == UBRK_DONE ? s.length() : s.utf16Offset(static_cast<std::size_t>(at));
}

}  // namespace UIKit::detail
